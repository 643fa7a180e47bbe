/*
 * Converts between booleans and packed bytes, least significant bit first.
 */
#include "modbus/bit_packing.h"

namespace modbus {

void PackBits(const TBitValues& Bits, TModbusBuffer& Buffer) {
  const auto N = static_cast<std::int32_t>(Bits.size());
  for (std::int32_t ByteIdx = 0; ByteIdx < PackedSize(N); ++ByteIdx) {
    std::uint8_t B = 0;
    for (std::int32_t Bit = 0; Bit < 8; ++Bit) {
      const std::int32_t I = ByteIdx * 8 + Bit;
      // Positions past the end stay 0: 10 bits give two bytes, the second using only bits 0 and 1.
      if (I < N && Bits[static_cast<std::size_t>(I)]) B |= static_cast<std::uint8_t>(1u << Bit);
    }
    Buffer.PutByte(B);
  }
}

void UnpackBits(TModbusBuffer& Buffer, std::int32_t Count, TBitValues& Bits) {
  // Grows but never shrinks; entries from Count on keep their values.
  if (static_cast<std::int32_t>(Bits.size()) < Count) Bits.resize(static_cast<std::size_t>(Count));
  std::uint8_t B = 0;
  for (std::int32_t I = 0; I < Count; ++I) {
    if (I % 8 == 0) {
      B = Buffer.GetByte();
      Buffer.Seek(smNextByte);
    }
    Bits[static_cast<std::size_t>(I)] = (B >> (I % 8)) & 1;
  }
}

}  // namespace modbus
