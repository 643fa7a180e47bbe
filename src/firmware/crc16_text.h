#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace firmware {

// CRC-16/MODBUS of the first Size bytes of dat as the controller's loader and password
// change expect it written: four upper-case hexadecimal digits, the low byte first
// ("123456789" gives "374B").
std::string CRC16(const std::uint8_t* dat, std::size_t size);

}  // namespace firmware
