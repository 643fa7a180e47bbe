#pragma once

#include <cstdint>
#include <string>

namespace modbus {

// The words for an exception code a gateway answers in the controller's place (0x0A: no
// path to the serial side, 0x0B: the controller behind it stayed silent), or empty for the
// codes a controller itself answers, which its callers name by what was refused.
std::string GatewayExceptionText(std::uint8_t Code);

}  // namespace modbus
