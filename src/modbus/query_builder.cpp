#include "modbus/query_builder.h"

#include "modbus/bit_packing.h"
#include "modbus/modbus_error.h"

namespace modbus::query {

namespace {
void CheckRange(std::uint16_t Start, std::int64_t Count, std::int32_t MaxCount,
                const char* CountText, const char* StartText) {
  if (Count < 1 || Count > MaxCount) Raise(CountText, MaxCount);
  if (static_cast<std::int64_t>(Start) + Count - 1 > 65535) Raise(StartText, Start);
}
}  // namespace

void CheckRegisterRange(std::uint16_t Start, std::int64_t Count, std::int32_t MaxCount) {
  CheckRange(Start, Count, MaxCount, msg::RegCountRange, msg::InvalidStartReg);
}

void CheckBitRange(std::uint16_t Start, std::int64_t Count, std::int32_t MaxCount) {
  CheckRange(Start, Count, MaxCount, msg::BitCountRange, msg::InvalidStartBit);
}

void PutWriteSingleCoil(TModbusBuffer& B, std::uint16_t BitAddr, bool BitValue) {
  B.PutByte(5);
  B.PutWordHiLo(BitAddr);
  B.PutWordHiLo(BitValue ? 0xFF00 : 0x0000);
}

void PutWriteSingleRegister(TModbusBuffer& B, std::uint16_t RegAddr, std::uint16_t RegValue) {
  B.PutByte(6);
  B.PutWordHiLo(RegAddr);
  B.PutWordHiLo(RegValue);
}

void PutWriteMultipleCoils(TModbusBuffer& B, std::uint16_t StartBit, const TBitValues& Bits) {
  const auto N = static_cast<std::int32_t>(Bits.size());
  B.PutByte(15);
  B.PutWordHiLo(StartBit);
  B.PutWordHiLo(static_cast<std::uint16_t>(N));
  B.PutByte(static_cast<std::uint8_t>(PackedSize(N)));
  PackBits(Bits, B);
}

void PutWriteMultipleRegisters(TModbusBuffer& B, std::uint16_t StartReg, const TRegValues& Values) {
  const auto N = static_cast<std::int32_t>(Values.size());
  B.PutByte(16);
  B.PutWordHiLo(StartReg);
  B.PutWordHiLo(static_cast<std::uint16_t>(N));
  B.PutByte(static_cast<std::uint8_t>(2 * N));
  for (auto V : Values) B.PutWordHiLo(V);
}

}  // namespace modbus::query
