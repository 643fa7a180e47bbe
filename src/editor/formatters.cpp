/*
 * Turns integer counts into display text and reads or changes single bits, using integer
 * arithmetic only, so no digit is lost to rounding.
 */
#include "editor/formatters.h"

#include <cstdio>

namespace editor {

// Both fields are padded to two digits: 75 gives "01:15".
std::string mmss(std::uint32_t v) {
  char Text[24];
  std::snprintf(Text, sizeof Text, "%2.2u:%2.2u", unsigned(v / 60), unsigned(v % 60));
  return Text;
}

std::string float1(std::uint32_t v) {
  char Text[24];
  std::snprintf(Text, sizeof Text, "%1.1u.%1.1u", unsigned(v / 10), unsigned(v % 10));
  return Text;
}

std::string tenths(std::uint32_t v, char Decimal) {
  return std::to_string(v / 10) + Decimal + std::to_string(v % 10);
}

std::string floattostr(std::uint32_t val, int casas) {
  if (casas == 1) return std::to_string(val / 10) + "," + std::to_string(val % 10);
  if (casas == 2) {
    const std::uint32_t Cents = val % 100;
    // Without the added zero, 1205 would read "12,5" instead of "12,05".
    return std::to_string(val / 100) + "," + (Cents < 10 ? "0" : "") + std::to_string(Cents);
  }
  return {};
}

bool bitTest(std::uint16_t valor, int bitNum) {
  // The bit number wraps at 16, so 17 tests bit 1 and the shift stays within the word.
  const std::uint16_t Mask = static_cast<std::uint16_t>(1u << (bitNum & 15));
  return (valor & Mask) == Mask;
}

std::uint16_t bitSet(std::uint16_t valor, int bitNum, bool status) {
  const std::uint16_t Mask = static_cast<std::uint16_t>(1u << (bitNum & 15));
  return static_cast<std::uint16_t>(status ? (valor | Mask) : (valor & ~Mask));
}

}  // namespace editor
