/*
 * Reads a decoded frame through a position that only moves forward, with Need checking the bounds
 * before bytes are taken. The end is fixed at construction, and the reader keeps a pointer into
 * the buffer, so the buffer must outlive it.
 */
#include "modbus/frame_reader.h"

#include <algorithm>
#include <cstring>

#include "modbus/modbus_error.h"

namespace modbus {

// A frame shorter than its check or the offset gives an empty range; the first read then raises,
// not the constructor.
TFrameReader::TFrameReader(const TModbusBuffer& Frame, std::int32_t CheckSize, std::int32_t Offset)
    : FData(Frame.StartPtr()),
      FEnd(std::max(Frame.Size() - CheckSize, 0)),
      FPosition(std::clamp(Offset, 0, FEnd)) {}

void TFrameReader::Need(std::int32_t Count) const {
  if (Count < 0 || Count > FEnd - FPosition) Raise(msg::InvalidPosition, FPosition + Count);
}

std::uint8_t TFrameReader::Byte() {
  Need(1);
  return FData[FPosition++];
}

std::uint16_t TFrameReader::Word() {
  Need(2);
  const auto W = static_cast<std::uint16_t>((FData[FPosition] << 8) | FData[FPosition + 1]);
  FPosition += 2;
  return W;
}

void TFrameReader::Bits(std::int32_t Count, TBitValues& Bits) {
  // Grows the vector but never shrinks it, so entries past Count keep their old values.
  if (static_cast<std::int32_t>(Bits.size()) < Count) Bits.resize(static_cast<std::size_t>(Count));
  std::uint8_t B = 0;
  for (std::int32_t I = 0; I < Count; ++I) {
    // Ten bits take two bytes, fetched at I = 0 and I = 8.
    if (I % 8 == 0) B = Byte();
    Bits[static_cast<std::size_t>(I)] = (B >> (I % 8)) & 1;
  }
}

void TFrameReader::Block(std::uint8_t* Dest, std::int32_t Count) {
  Need(Count);
  if (Count > 0) std::memcpy(Dest, FData + FPosition, static_cast<std::size_t>(Count));
  FPosition += Count;
}

void TFrameReader::Expect(bool Condition) {
  if (!Condition) Raise(msg::InternalError);
}

}  // namespace modbus
