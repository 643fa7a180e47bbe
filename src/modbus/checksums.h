#pragma once

#include <cstddef>
#include <cstdint>

namespace modbus {

// CRC-16/MODBUS (RTU): initial 0xFFFF, reflected polynomial 0xA001; sent low byte first.
std::uint16_t CRC16(const std::uint8_t* Data, std::size_t Size);

// LRC-8 (ASCII): two's complement of the byte sum modulo 256.
std::uint8_t LRC8(const std::uint8_t* Data, std::size_t Size);

}  // namespace modbus
