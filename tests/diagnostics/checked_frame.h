#pragma once

#include "modbus/checksums.h"
#include "modbus/modbus_types.h"

// The frame Body with its CRC appended, as it goes over the line.
inline modbus::TFrameData WithCheck(modbus::TFrameData Body) {
  const std::uint16_t Crc = modbus::CRC16(Body.data(), Body.size());
  Body.push_back(static_cast<std::uint8_t>(Crc & 0xFF));
  Body.push_back(static_cast<std::uint8_t>(Crc >> 8));
  return Body;
}
