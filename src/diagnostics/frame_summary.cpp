/*
 * Decodes the bytes of an RTU frame into a summary and names its function code. Summarize reads
 * address, function and check, then hands the body to ReadQuery or ReadReply, because the same
 * function code lays out its fields differently in each direction. Fields are read only when
 * enough bytes are present. They are filled in even when the check fails, so CheckOk must be
 * consulted before relying on them.
 */
#include "diagnostics/frame_summary.h"

#include "modbus/checksums.h"
#include "modbus/function_codes.h"

namespace diag {

namespace {
constexpr std::size_t ShortestFrame = 4;  // address, function, two check bytes
constexpr std::uint8_t ExceptionBit = 0x80;

// Modbus sends register fields high byte first: 0x01 0x2C gives 256 + 44 = 300. The caller makes
// sure that two bytes are there.
std::uint16_t Word(const std::uint8_t* P) {
  return static_cast<std::uint16_t>(P[0] << 8 | P[1]);
}

// Fields of a body that starts after address and function and ends before the check.
void ReadQuery(TFrameSummary& S, const std::uint8_t* Body, std::size_t Size) {
  namespace fc = modbus::fc;
  switch (S.Function) {
    case fc::ReadCoils:
    case fc::ReadDiscreteInputs:
    case fc::ReadHoldingRegisters:
    case fc::ReadInputRegisters:
    case fc::WriteMultipleCoils:
    case fc::WriteMultipleRegisters:
    // For this function the first four bytes describe the part that is read; the write range after
    // them is not summarized.
    case fc::ReadWriteMultipleRegisters:
      if (Size >= 4) {
        S.Start = Word(Body);
        S.Count = Word(Body + 2);
      }
      // In the multiple writes the byte count follows start and count, hence the fifth byte.
      if (Size >= 5 &&
          (S.Function == fc::WriteMultipleCoils || S.Function == fc::WriteMultipleRegisters)) {
        S.ByteCount = Body[4];
      }
      break;
    case fc::WriteSingleCoil:
    case fc::WriteSingleRegister:
      if (Size >= 4) {
        S.Start = Word(Body);
        S.Value = Word(Body + 2);
      }
      break;
    default:
      break;
  }
}

// Replies to reads carry a byte count but no start address, so Start and Count stay empty for
// them. Replies to writes repeat the start with the value or count.
void ReadReply(TFrameSummary& S, const std::uint8_t* Body, std::size_t Size) {
  namespace fc = modbus::fc;
  switch (S.Function) {
    case fc::ReadCoils:
    case fc::ReadDiscreteInputs:
    case fc::ReadHoldingRegisters:
    case fc::ReadInputRegisters:
    case fc::ReadWriteMultipleRegisters:
      if (Size >= 1) S.ByteCount = Body[0];
      break;
    case fc::WriteSingleCoil:
    case fc::WriteSingleRegister:
      if (Size >= 4) {
        S.Start = Word(Body);
        S.Value = Word(Body + 2);
      }
      break;
    case fc::WriteMultipleCoils:
    case fc::WriteMultipleRegisters:
      if (Size >= 4) {
        S.Start = Word(Body);
        S.Count = Word(Body + 2);
      }
      break;
    default:
      break;
  }
}
}  // namespace

TFrameSummary Summarize(bool Sent, const std::uint8_t* Data, std::size_t Size) {
  TFrameSummary S;
  if (Data == nullptr || Size == 0) return S;
  S.Address = Data[0];
  if (Size < 2) return S;
  // An exception reply sets the top bit of the function: 0x83 becomes function 3 with Exception
  // true. In a query the bit is dropped from Function but not taken as an exception.
  S.Function = static_cast<std::uint8_t>(Data[1] & ~ExceptionBit);
  S.Exception = !Sent && (Data[1] & ExceptionBit) != 0;
  if (Size >= ShortestFrame) {
    // The CRC travels low byte first, the opposite of the register fields: 0x34 0x12 is 0x1234. It
    // covers all bytes before itself.
    const std::uint16_t Check = static_cast<std::uint16_t>(Data[Size - 2] | Data[Size - 1] << 8);
    S.CheckOk = modbus::CRC16(Data, Size - 2) == Check;
  }
  // Without a trailing check the body is whatever follows the function.
  const std::size_t BodySize = Size >= ShortestFrame ? Size - ShortestFrame : Size - 2;
  // An 8-byte read query leaves a body of 4, just enough for start and count. With Size 2 this
  // points past the end, but the body size of 0 keeps it from being read.
  const std::uint8_t* Body = Data + 2;
  // An exception reply holds a code where the normal fields would be, so it must not reach
  // ReadReply.
  if (S.Exception) {
    if (BodySize >= 1) S.ExceptionCode = Body[0];
  } else if (Sent) {
    ReadQuery(S, Body, BodySize);
  } else {
    ReadReply(S, Body, BodySize);
  }
  return S;
}

std::string FunctionName(std::uint8_t Function) {
  namespace fc = modbus::fc;
  switch (Function) {
    case fc::ReadCoils:
      return "read coils";
    case fc::ReadDiscreteInputs:
      return "read discrete inputs";
    case fc::ReadHoldingRegisters:
      return "read holding registers";
    case fc::ReadInputRegisters:
      return "read input registers";
    case fc::WriteSingleCoil:
      return "write single coil";
    case fc::WriteSingleRegister:
      return "write single register";
    case fc::ReadExceptionStatus:
      return "read exception status";
    case fc::Diagnostics:
      return "diagnostics";
    case fc::WriteMultipleCoils:
      return "write multiple coils";
    case fc::WriteMultipleRegisters:
      return "write multiple registers";
    case fc::ReportServerID:
      return "report server id";
    case fc::ReadFileRecord:
      return "read file record";
    case fc::WriteFileRecord:
      return "write file record";
    case fc::MaskWriteSingleRegister:
      return "mask write register";
    case fc::ReadWriteMultipleRegisters:
      return "read/write multiple registers";
    default:
      // Codes without a name still get a readable text: to_string prints the byte as a number, so
      // 65 gives "function 65".
      return "function " + std::to_string(Function);
  }
}

}  // namespace diag
