/*
 * Derives the holiday count from entry words 0..14 alone; two used entries give 3.
 */
#include "params/parameter_image.h"

namespace params {

std::uint8_t CountHolidays(const std::array<std::uint16_t, TParameterImage::HolidayWords>& Table) {
  std::uint8_t Count = 1;
  for (int J = 0; J < TParameterImage::HolidayEntries; ++J) {
    if (HolidayUsed(Table[J])) ++Count;
  }
  return Count;
}

}  // namespace params
