// The commands a server answers: reads (1, 2, 3, 4), single writes (5, 6) and multiple
// writes (15, 16). Each step that calls a handler is followed by a look at the reply: an
// exception reply set by the handler wins and ends the command there.
#include <exception>
#include <vector>

#include "modbus/bit_packing.h"
#include "modbus/frame_reader.h"
#include "modbus/function_codes.h"
#include "modbus/modbus_error.h"
#include "modbus/modbus_server.h"
#include "modbus/query_builder.h"

namespace modbus {

namespace {
constexpr std::int64_t AddressSpace = 65536;

// Whatever is not listed counts as a register command, so a new bit command missing here would get
// register limits, layout and handlers.
bool IsBitCommand(std::uint8_t Command) {
  return Command == fc::ReadCoils || Command == fc::ReadDiscreteInputs ||
         Command == fc::WriteSingleCoil || Command == fc::WriteMultipleCoils;
}

TBitValues ToBits(const std::vector<std::uint16_t>& Values) {
  TBitValues Bits(Values.size());
  // Any non-zero word becomes a set bit.
  for (std::size_t I = 0; I < Values.size(); ++I) Bits[I] = Values[I] != 0;
  return Bits;
}
}  // namespace

// ---------------------------------------------------------------- item access

void TModbusServer::CanRead(std::uint8_t Command, std::uint16_t Addr, bool& Allow) {
  switch (Command) {
    case fc::ReadCoils:
      DoCanReadCoil(Addr, Allow);
      break;
    case fc::ReadDiscreteInputs:
      DoCanReadDiscreteInput(Addr, Allow);
      break;
    case fc::ReadHoldingRegisters:
      DoCanReadHoldingRegister(Addr, Allow);
      break;
    // Input registers have no case of their own, so any other code passed in would be treated as
    // one.
    default:
      DoCanReadInputRegister(Addr, Allow);
      break;
  }
}

std::uint16_t TModbusServer::GetValue(std::uint8_t Command, std::uint16_t Addr) {
  // Both start at zero, so an item whose handler sets nothing reads as 0. A bit is returned as the
  // word 0 or 1.
  bool Bit = false;
  std::uint16_t Reg = 0;
  switch (Command) {
    case fc::ReadCoils:
      DoGetCoilValue(Addr, Bit);
      return Bit;
    case fc::ReadDiscreteInputs:
      DoGetDiscreteInputValue(Addr, Bit);
      return Bit;
    case fc::ReadHoldingRegisters:
      DoGetHoldingRegisterValue(Addr, Reg);
      return Reg;
    default:
      DoGetInputRegisterValue(Addr, Reg);
      return Reg;
  }
}

TItemWriteStatus TModbusServer::CanWrite(std::uint8_t Command, std::uint16_t Addr,
                                         std::uint16_t Value) {
  // Refusal is the starting point: unless a handler changes Status, the item counts as an illegal
  // address.
  TItemWriteStatus Status = iwsIllegalAddress;
  if (IsBitCommand(Command)) {
    DoCanWriteCoil(Addr, Value != 0, Status);
  } else {
    DoCanWriteHoldingRegister(Addr, Value, Status);
  }
  return Status;
}

void TModbusServer::SetValue(std::uint8_t Command, std::uint16_t Addr, std::uint16_t Value) {
  if (IsBitCommand(Command)) {
    DoSetCoilValue(Addr, Value != 0);
  } else {
    DoSetHoldingRegisterValue(Addr, Value);
  }
}

// ---------------------------------------------------------------- reads

void TModbusServer::ProcessRead(const TRequest& Q) {
  TFrameReader R = QueryData(Q);
  std::uint16_t Start = 0, Count = 0;
  try {
    // Both words are read before anything is judged; if either read fails, the query is refused as
    // illegal data and no handler has run.
    Start = R.Word();
    Count = R.Word();
  } catch (const EModbusError&) {
    Refuse(Q, seIllegalDataValue);
    return;
  }
  const bool Bits = IsBitCommand(Q.Command);
  // A broadcast read gets these exception replies too (they are never sent), so that
  // OnCommandHandlerException still tells the application.
  if (Count < 1 || Count > (Bits ? query::MaxReadBits : query::MaxReadRegisters)) {
    ExceptionReply(seIllegalDataValue);
    return;
  }
  if (Start + std::int64_t{Count} > AddressSpace) {
    ExceptionReply(seIllegalDataAddress);
    return;
  }
  // Every item is asked for before the first value is fetched, so one forbidden item ends the
  // command before any value handler runs.
  for (std::uint32_t I = 0; I < Count; ++I) {
    bool Allow = false;
    CanRead(Q.Command, static_cast<std::uint16_t>(Start + I), Allow);
    if (Replied(Q)) return;
    if (!Allow) {
      ExceptionReply(seIllegalDataAddress);
      return;
    }
  }
  // Values are collected in full before the reply is built, so a handler failing halfway leads to
  // an exception reply and not to a partly filled normal one.
  std::vector<std::uint16_t> Values(Count);
  for (std::uint32_t I = 0; I < Count; ++I) {
    try {
      Values[I] = GetValue(Q.Command, static_cast<std::uint16_t>(Start + I));
    } catch (const std::exception&) {
      // A reply the handler set before it threw stands; server failure is reported only when there
      // is none.
      if (!Replied(Q)) Refuse(Q, seServerFailure);
      return;
    }
    if (Replied(Q)) return;
  }

  NormalReply(Q, [&](TModbusBuffer& Reply) {
    if (Bits) {
      Reply.PutByte(static_cast<std::uint8_t>(PackedSize(Count)));
      PackBits(ToBits(Values), Reply);
    } else {
      // The limit of 125 registers makes this 250 at most, which fits the byte.
      Reply.PutByte(static_cast<std::uint8_t>(2 * Count));
      for (auto V : Values) Reply.PutWordHiLo(V);
    }
  });
}

// ---------------------------------------------------------------- writes

void TModbusServer::ProcessSingleWrite(const TRequest& Q) {
  TFrameReader R = QueryData(Q);
  std::uint16_t Addr = 0, Value = 0;
  try {
    Addr = R.Word();
    Value = R.Word();
  } catch (const EModbusError&) {
    Refuse(Q, seIllegalDataValue);
    return;
  }
  // Value keeps the form the client sent, for the reply, while ItemValue is what the handlers see:
  // a coil's 0xFF00 becomes 1.
  std::uint16_t ItemValue = Value;
  if (Q.Command == fc::WriteSingleCoil) {
    if (Value != 0x0000 && Value != 0xFF00) {
      Refuse(Q, seIllegalDataValue);
      return;
    }
    ItemValue = Value == 0xFF00;
  }
  const TItemWriteStatus Status = CanWrite(Q.Command, Addr, ItemValue);
  if (Replied(Q)) return;
  if (Status != iwsAllowWrite) {
    // Only iwsIllegalValue blames the value; any other refusal is reported as an illegal address.
    Refuse(Q, Status == iwsIllegalValue ? seIllegalDataValue : seIllegalDataAddress);
    return;
  }
  try {
    SetValue(Q.Command, Addr, ItemValue);
  } catch (const std::exception&) {
    if (!Replied(Q)) Refuse(Q, seServerFailure);
    return;
  }
  if (Replied(Q)) return;

  // The reply repeats the address and the word as received, so a coil switched on is answered with
  // 0xFF00, not 1.
  NormalReply(Q, [&](TModbusBuffer& Reply) {
    Reply.PutWordHiLo(Addr);
    Reply.PutWordHiLo(Value);
  });
}

void TModbusServer::ProcessMultipleWrite(const TRequest& Q) {
  const bool Bits = IsBitCommand(Q.Command);
  TFrameReader R = QueryData(Q);
  std::uint16_t Start = 0, Count = 0;
  try {
    Start = R.Word();
    Count = R.Word();
  } catch (const EModbusError&) {
    Refuse(Q, seIllegalDataValue);
    return;
  }
  // Count is limited before it sizes the vector, and the limit keeps the byte count within a byte:
  // 123 registers need 246.
  if (Count < 1 || Count > (Bits ? query::MaxWriteBits : query::MaxWriteRegisters)) {
    Refuse(Q, seIllegalDataValue);
    return;
  }
  if (Start + std::int64_t{Count} > AddressSpace) {
    Refuse(Q, seIllegalDataAddress);
    return;
  }
  std::vector<std::uint16_t> Values(Count);
  // All values are read before any handler is called, so a query that breaks off in its data
  // changes nothing.
  try {
    // A byte count that disagrees with the quantity leaves it open which of the two the
    // client meant; such a query is refused rather than guessed at.
    TFrameReader::Expect(R.Byte() == (Bits ? PackedSize(Count) : 2 * Count));
    if (Bits) {
      // Bits are unpacked into words of 0 or 1, so that coils and registers share the two loops
      // below.
      TBitValues B;
      R.Bits(Count, B);
      for (std::uint32_t I = 0; I < Count; ++I) Values[I] = B[I];
    } else {
      for (auto& V : Values) V = R.Word();
    }
  } catch (const EModbusError&) {
    Refuse(Q, seIllegalDataValue);
    return;
  }

  // All or nothing: every item is asked before the first one is stored.
  for (std::uint32_t I = 0; I < Count; ++I) {
    const TItemWriteStatus Status =
        CanWrite(Q.Command, static_cast<std::uint16_t>(Start + I), Values[I]);
    if (Replied(Q)) return;
    if (Status != iwsAllowWrite) {
      Refuse(Q, Status == iwsIllegalValue ? seIllegalDataValue : seIllegalDataAddress);
      return;
    }
  }
  // Items are stored in ascending order, and the first one that throws or sets a reply ends the
  // command.
  for (std::uint32_t I = 0; I < Count; ++I) {
    try {
      SetValue(Q.Command, static_cast<std::uint16_t>(Start + I), Values[I]);
    } catch (const std::exception&) {
      if (!Replied(Q)) Refuse(Q, seServerFailure);
      return;
    }
    if (Replied(Q)) return;
  }

  // The normal reply carries only start and count, not the values, which gives the fixed 8 bytes
  // ExpectedReplySize assumes for these commands.
  NormalReply(Q, [&](TModbusBuffer& Reply) {
    Reply.PutWordHiLo(Start);
    Reply.PutWordHiLo(Count);
  });
}

}  // namespace modbus
