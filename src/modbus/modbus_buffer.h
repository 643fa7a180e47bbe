#pragma once

#include <cstdint>
#include <memory>

namespace modbus {

enum TSeekMode { smBufStart, smBufEnd, smPriorByte, smNextByte, smPriorWord, smNextWord };

// A fixed-capacity frame buffer with a cursor. Put* writes at the cursor and advances it,
// raising Size when the cursor passes it. Get* reads at the cursor WITHOUT moving it: the
// caller steps with Seek, which is range-checked against Size; that check is what turns a
// read past the end of a short reply into an error. Space checks (every Put and Get) are
// against the capacity. A failed operation leaves the buffer unchanged.
class TModbusBuffer {
 public:
  explicit TModbusBuffer(std::int32_t ACapacity);
  TModbusBuffer(const TModbusBuffer&) = delete;
  TModbusBuffer& operator=(const TModbusBuffer&) = delete;

  std::int32_t Capacity() const { return FCapacity; }
  std::int32_t Position() const { return static_cast<std::int32_t>(FCurPtr - FStartPtr); }
  void SetPosition(std::int32_t Value);
  std::int32_t Size() const { return static_cast<std::int32_t>(FPeakPtr - FStartPtr); }
  void SetSize(std::int32_t Value);
  std::uint8_t* StartPtr() { return FStartPtr; }
  const std::uint8_t* StartPtr() const { return FStartPtr; }

  void PutByte(std::uint8_t Data);
  void PutWordHiLo(std::uint16_t Data);
  void PutWordLoHi(std::uint16_t Data);
  void PutBlock(const void* Buffer, std::int32_t BlockSize);

  std::uint8_t GetByte() const;
  std::uint16_t GetWordHiLo() const;
  std::uint16_t GetWordLoHi() const;
  void GetBlock(void* Buffer, std::int32_t BlockSize) const;

  void Seek(TSeekMode Mode);

  // Error checks over the bytes from the start up to, not including, the cursor.
  std::uint16_t CRC16() const;
  std::uint8_t LRC8() const;

 private:
  void CheckSpace(std::int32_t Bytes) const;
  void Advance(std::int32_t Bytes);

  std::int32_t FCapacity;
  std::unique_ptr<std::uint8_t[]> FStorage;
  std::uint8_t* FStartPtr;
  std::uint8_t* FCurPtr;
  std::uint8_t* FPeakPtr;
};

}  // namespace modbus
