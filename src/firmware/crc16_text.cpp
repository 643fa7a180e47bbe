/*
 * Writes a checksum's low byte before its high one, so the value 0x4B37 becomes "374B".
 */
#include "firmware/crc16_text.h"

#include <cstdio>

#include "modbus/checksums.h"

namespace firmware {

std::string CRC16(const std::uint8_t* dat, std::size_t size) {
  const std::uint16_t Crc = modbus::CRC16(dat, size);
  char Text[5];
  std::snprintf(Text, sizeof Text, "%02X%02X", unsigned(Crc & 0xFF), unsigned(Crc >> 8));
  return Text;
}

}  // namespace firmware
