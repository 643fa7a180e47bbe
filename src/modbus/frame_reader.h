#pragma once

#include <cstdint>

#include "modbus/modbus_buffer.h"
#include "modbus/modbus_types.h"

namespace modbus {

// Reads the function data of a decoded frame front to back, never past the data: the
// error check at the end and whatever the buffer held before (a buffer is reused and its
// capacity is larger than the frame) are out of reach. A read that would pass the end
// raises EModbusError, which is how a short or inconsistent frame is told from a good one.
class TFrameReader {
 public:
  // Frame holds a whole frame whose last CheckSize bytes are its error check; reading
  // starts at Offset (the function data begins after the address and function code).
  TFrameReader(const TModbusBuffer& Frame, std::int32_t CheckSize, std::int32_t Offset = 2);

  std::int32_t Position() const { return FPosition; }
  std::int32_t Remaining() const { return FEnd - FPosition; }

  std::uint8_t Byte();
  std::uint16_t Word();  // high byte first
  // Count packed bits: a byte is read when bit 0, 8, 16 ... is wanted, its bits are taken
  // from bit 0 upwards. Values are stored as they are read.
  void Bits(std::int32_t Count, TBitValues& Bits);
  // Count bytes into Dest.
  void Block(std::uint8_t* Dest, std::int32_t Count);

  // Raises "Internal error" unless Condition holds: a frame whose content does not match.
  static void Expect(bool Condition);

 private:
  void Need(std::int32_t Count) const;

  const std::uint8_t* FData;
  std::int32_t FEnd;
  std::int32_t FPosition;
};

}  // namespace modbus
