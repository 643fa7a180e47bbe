/*
 * Keeps a frame in one fixed allocation with three pointers: start, cursor and peak, where the
 * cursor never passes the peak and the peak never passes the capacity. Writes check the space,
 * store, then call Advance; reads leave the cursor for the caller to move. The error checks cover
 * only the bytes before the cursor, so it must stand at the end of the data when they are
 * computed.
 */
#include "modbus/modbus_buffer.h"

#include <cstring>

#include "modbus/checksums.h"
#include "modbus/modbus_error.h"

namespace modbus {

// Members are initialised in declaration order, so FCapacity and FStorage must stay declared ahead
// of the pointers derived from them. A negative capacity counts as 0.
TModbusBuffer::TModbusBuffer(std::int32_t ACapacity)
    : FCapacity(ACapacity < 0 ? 0 : ACapacity),
      // Zero-filled: a read past Size but inside the capacity is allowed and must not
      // return uninitialised memory.
      FStorage(std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(FCapacity) + 1)),
      FStartPtr(FStorage.get()),
      FCurPtr(FStartPtr),
      FPeakPtr(FStartPtr) {}

void TModbusBuffer::SetPosition(std::int32_t Value) {
  if (Value == Position()) return;
  if (Value < 0 || Value > Size()) Raise(msg::InvalidPosition, Value);
  FCurPtr = FStartPtr + Value;
}

void TModbusBuffer::SetSize(std::int32_t Value) {
  if (Value == Size()) return;
  if (Value < 0 || Value > FCapacity) Raise(msg::InvalidSize, Value);
  // Growing exposes the bytes already stored, without clearing them; this is how a frame written
  // through StartPtr becomes part of the content. Shrinking pulls the cursor back with the peak.
  FPeakPtr = FStartPtr + Value;
  if (FCurPtr > FPeakPtr) FCurPtr = FPeakPtr;
}

void TModbusBuffer::CheckSpace(std::int32_t Bytes) const {
  // Subtracting from the capacity, rather than adding to the position, keeps a large Bytes from
  // overflowing.
  if (FCapacity - Position() < Bytes) Raise(msg::NotEnoughSpace);
}

void TModbusBuffer::Advance(std::int32_t Bytes) {
  FCurPtr += Bytes;
  // Overwriting inside the data keeps the size: with 8 bytes held, a word written at position 2
  // moves the cursor to 4 and leaves the size at 8.
  if (FCurPtr > FPeakPtr) FPeakPtr = FCurPtr;
}

void TModbusBuffer::PutByte(std::uint8_t Data) {
  CheckSpace(1);
  *FCurPtr = Data;
  Advance(1);
}

void TModbusBuffer::PutWordHiLo(std::uint16_t Data) {
  CheckSpace(2);
  FCurPtr[0] = static_cast<std::uint8_t>(Data >> 8);
  FCurPtr[1] = static_cast<std::uint8_t>(Data);
  Advance(2);
}

void TModbusBuffer::PutWordLoHi(std::uint16_t Data) {
  CheckSpace(2);
  FCurPtr[0] = static_cast<std::uint8_t>(Data);
  FCurPtr[1] = static_cast<std::uint8_t>(Data >> 8);
  Advance(2);
}

void TModbusBuffer::PutBlock(const void* Buffer, std::int32_t BlockSize) {
  if (BlockSize < 1) return;
  CheckSpace(BlockSize);
  std::memcpy(FCurPtr, Buffer, static_cast<std::size_t>(BlockSize));
  Advance(BlockSize);
}

std::uint8_t TModbusBuffer::GetByte() const {
  CheckSpace(1);
  return *FCurPtr;
}

std::uint16_t TModbusBuffer::GetWordHiLo() const {
  CheckSpace(2);
  return static_cast<std::uint16_t>((FCurPtr[0] << 8) | FCurPtr[1]);
}

std::uint16_t TModbusBuffer::GetWordLoHi() const {
  CheckSpace(2);
  return static_cast<std::uint16_t>(FCurPtr[0] | (FCurPtr[1] << 8));
}

void TModbusBuffer::GetBlock(void* Buffer, std::int32_t BlockSize) const {
  if (BlockSize < 1) return;
  CheckSpace(BlockSize);
  std::memcpy(Buffer, FCurPtr, static_cast<std::size_t>(BlockSize));
}

// Steps go through SetPosition and are refused, not clamped: at position 5 of 6 bytes, smNextWord
// asks for 7 and raises, and the cursor stays at 5.
void TModbusBuffer::Seek(TSeekMode Mode) {
  switch (Mode) {
    case smBufStart:
      SetPosition(0);
      break;
    case smBufEnd:
      SetPosition(Size());
      break;
    case smPriorByte:
      SetPosition(Position() - 1);
      break;
    case smNextByte:
      SetPosition(Position() + 1);
      break;
    case smPriorWord:
      SetPosition(Position() - 2);
      break;
    case smNextWord:
      SetPosition(Position() + 2);
      break;
  }
}

std::uint16_t TModbusBuffer::CRC16() const {
  // The qualifier is needed because the member of the same name hides the free function.
  return modbus::CRC16(FStartPtr, Position());
}
std::uint8_t TModbusBuffer::LRC8() const {
  return modbus::LRC8(FStartPtr, Position());
}

}  // namespace modbus
