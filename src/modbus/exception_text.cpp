/*
 * Turns the two gateway exception codes into fixed wording and other codes into an empty string.
 */
#include "modbus/exception_text.h"

namespace modbus {

std::string GatewayExceptionText(std::uint8_t Code) {
  switch (Code) {
    case 0x0A:
      return "gateway path unavailable";
    case 0x0B:
      return "gateway target did not respond";
    default:
      return "";
  }
}

}  // namespace modbus
