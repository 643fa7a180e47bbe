/*
 * Checks the arguments of Modbus requests and lays their function code and data into a buffer. The
 * Check functions report a bad argument through Raise and touch no buffer. The Put functions test
 * nothing themselves, so the matching check has to come first; otherwise counts are silently
 * narrowed to their 16-bit and 8-bit fields. The file-record checks and writers share the same
 * record sizes, so a change to the record layout must be made in both.
 */
#include "modbus/query_builder.h"

#include "modbus/bit_packing.h"
#include "modbus/function_codes.h"
#include "modbus/modbus_error.h"

namespace modbus::query {

namespace {
void CheckRange(std::uint16_t Start, std::int64_t Count, std::int32_t MaxCount,
                const char* CountText, const char* StartText) {
  // Count is still 64 bits wide here, so an oversized list is refused before a Put function
  // narrows its size.
  if (Count < 1 || Count > MaxCount) Raise(CountText, MaxCount);
  // The last item must lie within 65535: Start 65530 with Count 6 ends at 65535 and passes, with
  // Count 7 it is refused.
  if (static_cast<std::int64_t>(Start) + Count - 1 > 65535) Raise(StartText, Start);
}

// Bytes of the per-record part of a read reply, and of a write query.
std::int64_t ReadReplyDataSize(const TModbusFileRecordList& List) {
  std::int64_t Sum = 0;
  // Each record comes back as two leading bytes and two per register, so 10 registers take 22
  // bytes.
  for (std::int32_t I = 0; I < List.Count(); ++I) Sum += 2 * List.Items(I).RegCount() + 2;
  return Sum;
}

std::int64_t WriteQueryDataSize(const TModbusFileRecordList& List) {
  std::int64_t Sum = 0;
  // The 7 is the header PutRecordHeader writes; a record of 10 registers takes 27 bytes.
  for (std::int32_t I = 0; I < List.Count(); ++I) Sum += 2 * List.Items(I).RegCount() + 7;
  return Sum;
}

constexpr std::uint8_t FileReferenceType = 6;

// One byte and three words make the 7 bytes that the size sums count on.
void PutRecordHeader(TModbusBuffer& B, const TModbusFileRecord& R) {
  B.PutByte(FileReferenceType);
  B.PutWordHiLo(R.FileID());
  B.PutWordHiLo(R.StartReg());
  B.PutWordHiLo(static_cast<std::uint16_t>(R.RegCount()));
}
}  // namespace

void CheckRegisterRange(std::uint16_t Start, std::int64_t Count, std::int32_t MaxCount) {
  CheckRange(Start, Count, MaxCount, msg::RegCountRange, msg::InvalidStartReg);
}

void CheckBitRange(std::uint16_t Start, std::int64_t Count, std::int32_t MaxCount) {
  CheckRange(Start, Count, MaxCount, msg::BitCountRange, msg::InvalidStartBit);
}

void CheckReadFileRecords(const TModbusFileRecordList& List) {
  const std::int64_t N = List.Count();
  // The leading 2 stands for function code and byte count. Query and reply are limited separately:
  // 35 records make a query of 247 and pass, 36 make 254 and fail, while a single record of 125
  // registers fails on its reply (2 + 252 = 254).
  if (N == 0 || 2 + 7 * N > MaxFileRecordData || 2 + ReadReplyDataSize(List) > MaxFileRecordData) {
    Raise(msg::FileRecordListInvalid);
  }
}

void CheckWriteFileRecords(const TModbusFileRecordList& List) {
  // The reply repeats the query, so one size covers both. A single record may hold 122 registers
  // (253), not 123 (255).
  if (List.Count() == 0 || WriteQueryDataSize(List) + 2 > MaxFileRecordData) {
    Raise(msg::FileRecordListInvalid);
  }
}

void CheckCustomDataSize(std::int64_t Size) {
  // Zero passes, since a custom request may be a function code alone.
  if (Size < 0 || Size > MaxCustomDataSize) Raise(msg::InvalidRequestDataSize, Size);
}

void PutReadRange(TModbusBuffer& B, std::uint8_t Command, std::uint16_t Start,
                  std::uint16_t Count) {
  B.PutByte(Command);
  B.PutWordHiLo(Start);
  B.PutWordHiLo(Count);
}

void PutDiagnostics(TModbusBuffer& B, TDiagnosticAction Action) {
  const TDiagnosticQuery Q = DiagnosticQueryOf(Action);
  B.PutByte(fc::Diagnostics);
  B.PutWordHiLo(Q.SubFunction);
  B.PutWordHiLo(Q.Data);
}

void PutReadFileRecord(TModbusBuffer& B, const TModbusFileRecordList& List) {
  B.PutByte(fc::ReadFileRecord);
  // At the 35 records the check allows this is 245, which still fits the byte.
  B.PutByte(static_cast<std::uint8_t>(7 * List.Count()));
  for (std::int32_t I = 0; I < List.Count(); ++I) PutRecordHeader(B, List.Items(I));
}

void PutWriteFileRecord(TModbusBuffer& B, const TModbusFileRecordList& List) {
  B.PutByte(fc::WriteFileRecord);
  B.PutByte(static_cast<std::uint8_t>(WriteQueryDataSize(List)));
  for (std::int32_t I = 0; I < List.Count(); ++I) {
    const TModbusFileRecord& R = List.Items(I);
    PutRecordHeader(B, R);
    // The header and byte count were taken from RegCount, so RegValues must hold exactly that many
    // words or the lengths sent would not match the data.
    for (auto V : R.RegValues()) B.PutWordHiLo(V);
  }
}

void PutMaskWriteSingleRegister(TModbusBuffer& B, std::uint16_t RegAddr, std::uint16_t AndMask,
                                std::uint16_t OrMask) {
  B.PutByte(fc::MaskWriteSingleRegister);
  B.PutWordHiLo(RegAddr);
  B.PutWordHiLo(AndMask);
  B.PutWordHiLo(OrMask);
}

void PutReadWriteMultipleRegisters(TModbusBuffer& B, std::uint16_t StartRegToRead,
                                   std::uint16_t RegCountToRead, std::uint16_t StartRegToWrite,
                                   const TRegValues& RegValuesToWrite) {
  const auto N = static_cast<std::int32_t>(RegValuesToWrite.size());
  B.PutByte(fc::ReadWriteMultipleRegisters);
  B.PutWordHiLo(StartRegToRead);
  B.PutWordHiLo(RegCountToRead);
  B.PutWordHiLo(StartRegToWrite);
  B.PutWordHiLo(static_cast<std::uint16_t>(N));
  // 121 registers give 242; from 128 on the byte would wrap.
  B.PutByte(static_cast<std::uint8_t>(2 * N));
  for (auto V : RegValuesToWrite) B.PutWordHiLo(V);
}

void PutCustom(TModbusBuffer& B, std::uint8_t Command, const TFrameData& RequestData) {
  B.PutByte(Command);
  B.PutBlock(RequestData.data(), static_cast<std::int32_t>(RequestData.size()));
}

void PutWriteSingleCoil(TModbusBuffer& B, std::uint16_t BitAddr, bool BitValue) {
  B.PutByte(fc::WriteSingleCoil);
  B.PutWordHiLo(BitAddr);
  // Only these two words are valid for a coil; ProcessSingleWrite refuses others.
  B.PutWordHiLo(BitValue ? 0xFF00 : 0x0000);
}

void PutWriteSingleRegister(TModbusBuffer& B, std::uint16_t RegAddr, std::uint16_t RegValue) {
  B.PutByte(fc::WriteSingleRegister);
  B.PutWordHiLo(RegAddr);
  B.PutWordHiLo(RegValue);
}

void PutWriteMultipleCoils(TModbusBuffer& B, std::uint16_t StartBit, const TBitValues& Bits) {
  const auto N = static_cast<std::int32_t>(Bits.size());
  B.PutByte(fc::WriteMultipleCoils);
  B.PutWordHiLo(StartBit);
  B.PutWordHiLo(static_cast<std::uint16_t>(N));
  // Eight coils share a byte and the last one is padded, so 10 coils take 2 bytes.
  B.PutByte(static_cast<std::uint8_t>(PackedSize(N)));
  PackBits(Bits, B);
}

void PutWriteMultipleRegisters(TModbusBuffer& B, std::uint16_t StartReg, const TRegValues& Values) {
  const auto N = static_cast<std::int32_t>(Values.size());
  B.PutByte(fc::WriteMultipleRegisters);
  B.PutWordHiLo(StartReg);
  B.PutWordHiLo(static_cast<std::uint16_t>(N));
  B.PutByte(static_cast<std::uint8_t>(2 * N));
  for (auto V : Values) B.PutWordHiLo(V);
}

}  // namespace modbus::query
