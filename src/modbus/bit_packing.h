#pragma once

#include <cstdint>

#include "modbus/modbus_buffer.h"
#include "modbus/modbus_types.h"

namespace modbus {

// Bytes needed for Count packed bits.
inline std::int32_t PackedSize(std::int32_t Count) {
  return Count / 8 + (Count % 8 != 0 ? 1 : 0);
}

// Boolean i goes to byte i div 8, bit i mod 8 (bit 0 least significant), written at the
// buffer's cursor.
void PackBits(const TBitValues& Bits, TModbusBuffer& Buffer);

// Reads Count bits from the cursor: a byte is read, the cursor steps past it, its bits are
// taken from bit 0 upwards, and the next byte is read only when more bits are wanted. Values
// are stored as they are read, so a short buffer raises with the earlier bits already set.
void UnpackBits(TModbusBuffer& Buffer, std::int32_t Count, TBitValues& Bits);

}  // namespace modbus
