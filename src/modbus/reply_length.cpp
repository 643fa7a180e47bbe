/*
 * Finds the end of an RTU reply from its own first bytes, and confirms it with the CRC.
 * IsWholeFrame sets aside an echoed query where one is expected and passes the rest to
 * IsWholeReply, which gets the size from ExpectedReplySize and computes the checksum only once
 * that size is reached exactly.
 */
#include "modbus/reply_length.h"

#include <cstring>

#include "modbus/checksums.h"
#include "modbus/function_codes.h"

namespace modbus {

namespace {
// Address, function code and the byte count, then that many bytes and the CRC.
constexpr std::int32_t CountedReplyOverhead = 5;
constexpr std::int32_t ExceptionReplySize = 5;
constexpr std::int32_t EchoReplySize = 8;  // address, function, two words, CRC
}  // namespace

std::int32_t ExpectedReplySize(const std::uint8_t* Query, std::int32_t QuerySize,
                               const std::uint8_t* Reply, std::size_t Got) {
  if (Got < 2) return ReplySizeUnknownYet;
  const std::uint8_t Function = Reply[1];
  if (Function > 0x80) return ExceptionReplySize;
  switch (Function) {
    case fc::ReadCoils:
    case fc::ReadDiscreteInputs:
    case fc::ReadHoldingRegisters:
    case fc::ReadInputRegisters:
    case fc::ReportServerID:
    case fc::ReadFileRecord:
    case fc::ReadWriteMultipleRegisters:
      if (Got < 3) return ReplySizeUnknownYet;
      // A reply with three registers has byte count 6, so it is 11 bytes long.
      return CountedReplyOverhead + Reply[2];
    case fc::WriteSingleCoil:
    case fc::WriteSingleRegister:
    case fc::Diagnostics:
    case fc::WriteMultipleCoils:
    case fc::WriteMultipleRegisters:
      return EchoReplySize;
    case fc::ReadExceptionStatus:
      return 5;  // address, function, the status byte, CRC
    case fc::WriteFileRecord:
    case fc::MaskWriteSingleRegister:
      // These repeat their query; a reply to another function's query has no size to go by.
      if (QuerySize < 2 || Query[1] != Function) return ReplySizeUntold;
      return QuerySize;
    default:
      return ReplySizeUntold;
  }
}

bool TReplyFrameEnd::IsWholeFrame(const std::uint8_t* Data, std::size_t Size) const {
  const auto QuerySize = static_cast<std::size_t>(FQuerySize);
  if (FEchoFirst && QuerySize > 0 &&
      std::memcmp(Data, FQuery, Size < QuerySize ? Size : QuerySize) == 0) {
    // With an 8-byte query, 5 matching bytes keep the read going, 8 end it as an echo, and 13
    // leave 5 to be judged as the reply.
    if (Size <= QuerySize) return Size == QuerySize;
    return IsWholeReply(Data + QuerySize, Size - QuerySize);
  }
  return IsWholeReply(Data, Size);
}

bool TReplyFrameEnd::IsWholeReply(const std::uint8_t* Data, std::size_t Size) const {
  const std::int32_t Expected = ExpectedReplySize(FQuery, FQuerySize, Data, Size);
  // Both special sizes, 0 and -1, stop here; any other is at least 2, so Size - 2 below cannot
  // wrap.
  if (Expected <= 0 || Size != static_cast<std::size_t>(Expected)) return false;
  const std::uint16_t Crc = CRC16(Data, Size - 2);
  // The CRC travels low byte first: 0x1234 arrives as 0x34, 0x12.
  return Data[Size - 2] == static_cast<std::uint8_t>(Crc) &&
         Data[Size - 1] == static_cast<std::uint8_t>(Crc >> 8);
}

}  // namespace modbus
