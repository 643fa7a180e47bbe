// Register functions of the client: codes 3, 4, 6, 16, 22 and 23.
#include "modbus/frame_reader.h"
#include "modbus/function_codes.h"
#include "modbus/modbus_client.h"
#include "modbus/modbus_error.h"
#include "modbus/query_builder.h"

namespace modbus {

namespace {
// Widens the size instead of narrowing it to the 16-bit count of the protocol: 65537 values would
// wrap to 1 and could slip through a range check.
std::int64_t CountOf(const TRegValues& Values) {
  return static_cast<std::int64_t>(Values.size());
}
}  // namespace

// ---------------------------------------------------------------- requests

std::uint32_t TModbusClient::ReadHoldingRegisters(std::uint16_t StartReg, std::uint16_t RegCount,
                                                  void* UserData) {
  CheckConnected();
  // The range is checked before anything is queued, so a refused call leaves no transaction
  // behind.
  query::CheckRegisterRange(StartReg, RegCount, query::MaxReadRegisters);
  return QueueRequest(
      [&](TModbusBuffer& B) {
        // The builder captures the arguments by reference, so it may be used only while this call
        // is running.
        query::PutReadRange(B, fc::ReadHoldingRegisters, StartReg, RegCount);
      },
      UserData);
}

std::uint32_t TModbusClient::ReadInputRegisters(std::uint16_t StartReg, std::uint16_t RegCount,
                                                void* UserData) {
  CheckConnected();
  query::CheckRegisterRange(StartReg, RegCount, query::MaxReadRegisters);
  return QueueRequest(
      [&](TModbusBuffer& B) { query::PutReadRange(B, fc::ReadInputRegisters, StartReg, RegCount); },
      UserData);
}

std::uint32_t TModbusClient::WriteSingleRegister(std::uint16_t RegAddr, std::uint16_t RegValue,
                                                 void* UserData) {
  CheckConnected();
  // Any 16-bit address and value form a valid request, so no range check comes first.
  return QueueRequest(
      [&](TModbusBuffer& B) { query::PutWriteSingleRegister(B, RegAddr, RegValue); }, UserData);
}

std::uint32_t TModbusClient::WriteMultipleRegisters(std::uint16_t StartReg,
                                                    const TRegValues& RegValues, void* UserData) {
  CheckConnected();
  // The count is not a parameter of its own; the length of RegValues decides it.
  query::CheckRegisterRange(StartReg, CountOf(RegValues), query::MaxWriteRegisters);
  return QueueRequest(
      [&](TModbusBuffer& B) { query::PutWriteMultipleRegisters(B, StartReg, RegValues); },
      UserData);
}

std::uint32_t TModbusClient::MaskWriteSingleRegister(std::uint16_t RegAddr, std::uint16_t AndMask,
                                                     std::uint16_t OrMask, void* UserData) {
  CheckConnected();
  // Both masks go out as given; the server applies them, so no read is made here first.
  return QueueRequest(
      [&](TModbusBuffer& B) { query::PutMaskWriteSingleRegister(B, RegAddr, AndMask, OrMask); },
      UserData);
}

std::uint32_t TModbusClient::ReadWriteMultipleRegisters(std::uint16_t StartRegToRead,
                                                        std::uint16_t RegCountToRead,
                                                        std::uint16_t StartRegToWrite,
                                                        const TRegValues& RegValuesToWrite,
                                                        void* UserData) {
  CheckConnected();
  // The two ranges are independent and have separate limits, the write part having its own because
  // its values travel in the same query. Both must pass before the request is queued.
  query::CheckRegisterRange(StartRegToRead, RegCountToRead, query::MaxReadRegisters);
  query::CheckRegisterRange(StartRegToWrite, CountOf(RegValuesToWrite),
                            query::MaxReadWriteRegisters);
  return QueueRequest(
      [&](TModbusBuffer& B) {
        query::PutReadWriteMultipleRegisters(B, StartRegToRead, RegCountToRead, StartRegToWrite,
                                             RegValuesToWrite);
      },
      UserData);
}

// ---------------------------------------------------------------- completions

void TModbusClient::CompleteReadRegisters(TModbusTransaction& T, std::uint8_t Command) {
  // The reply does not repeat the start register, so the range is read back from the query, in the
  // order in which it was written there.
  TFrameReader Q = QueryData(T);
  const std::uint16_t StartReg = Q.Word();
  const std::uint16_t RegCount = Q.Word();
  // Sized by the query and zeroed, so the handler gets RegCount entries even when no normal reply
  // arrived.
  TRegValues RegValues(RegCount, 0);
  ParseNormalReply(T, [&](TFrameReader& R) {
    // The byte count covers two bytes per register: 10 registers are announced as 20.
    TFrameReader::Expect(R.Byte() / 2 == RegCount);
    // Values are stored as they are read, so if reading stops early the remaining ones stay 0.
    for (auto& V : RegValues) V = R.Word();
  });
  // Function codes 3 and 4 share this parsing and differ only in which notification they end in.
  if (Command == fc::ReadHoldingRegisters) {
    DoHoldingRegistersRead(T.Info, StartReg, RegCount, RegValues);
  } else {
    DoInputRegistersRead(T.Info, StartReg, RegCount, RegValues);
  }
}

void TModbusClient::CompleteWriteSingleRegister(TModbusTransaction& T) {
  TFrameReader Q = QueryData(T);
  const std::uint16_t RegAddr = Q.Word();
  const std::uint16_t RegValue = Q.Word();
  ParseNormalReply(T, [&](TFrameReader& R) {
    // A normal reply echoes the request, so a different address or value means it does not answer
    // this query.
    TFrameReader::Expect(R.Word() == RegAddr);
    TFrameReader::Expect(R.Word() == RegValue);
  });
  // Called whatever the outcome; T.Info.Reply tells the handler whether the write was confirmed.
  DoSingleRegisterWrite(T.Info, RegAddr, RegValue);
}

void TModbusClient::CompleteWriteMultipleRegisters(TModbusTransaction& T) {
  TFrameReader Q = QueryData(T);
  const std::uint16_t StartReg = Q.Word();
  const std::uint16_t RegCount = Q.Word();
  // RegCount already gives the length, but the byte must be consumed or each value below would be
  // read one byte off.
  Q.Byte();  // byte count
  TRegValues RegValues(RegCount, 0);
  // The values must come from the query because the reply holds only the start and count checked
  // below.
  for (auto& V : RegValues) V = Q.Word();
  ParseNormalReply(T, [&](TFrameReader& R) {
    TFrameReader::Expect(R.Word() == StartReg);
    TFrameReader::Expect(R.Word() == RegCount);
  });
  DoMultipleRegistersWrite(T.Info, StartReg, RegCount, RegValues);
}

void TModbusClient::CompleteMaskWriteSingleRegister(TModbusTransaction& T) {
  TFrameReader Q = QueryData(T);
  const std::uint16_t RegAddr = Q.Word();
  const std::uint16_t AndMask = Q.Word();
  const std::uint16_t OrMask = Q.Word();
  ParseNormalReply(T, [&](TFrameReader& R) {
    // All three words are echoed and are compared in wire order: address, AND mask, OR mask.
    TFrameReader::Expect(R.Word() == RegAddr);
    TFrameReader::Expect(R.Word() == AndMask);
    TFrameReader::Expect(R.Word() == OrMask);
  });
  DoSingleRegisterMaskWrite(T.Info, RegAddr, AndMask, OrMask);
}

void TModbusClient::CompleteReadWriteMultipleRegisters(TModbusTransaction& T) {
  TFrameReader Q = QueryData(T);
  // The read range precedes the write range in the query, so these four reads must keep their
  // order.
  const std::uint16_t StartRegToRead = Q.Word();
  const std::uint16_t RegCountToRead = Q.Word();
  const std::uint16_t StartRegToWrite = Q.Word();
  const std::uint16_t RegCountToWrite = Q.Word();
  Q.Byte();  // byte count
  TRegValues RegValuesToWrite(RegCountToWrite, 0);
  // The values to write end the query; they are recovered here because the reply returns only the
  // registers read.
  for (auto& V : RegValuesToWrite) V = Q.Word();
  TRegValues RegValuesToRead(RegCountToRead, 0);
  ParseNormalReply(T, [&](TFrameReader& R) {
    // Only the read part is confirmed by size: reading 4 registers needs a byte count of 8,
    // however many were written.
    TFrameReader::Expect(R.Byte() / 2 == RegCountToRead);
    for (auto& V : RegValuesToRead) V = R.Word();
  });
  // With a failed reply the handler still gets both ranges and the values sent, while
  // RegValuesToRead may hold just zeros.
  DoMultipleRegistersReadWrite(T.Info, StartRegToRead, RegCountToRead, RegValuesToRead,
                               StartRegToWrite, RegCountToWrite, RegValuesToWrite);
}

}  // namespace modbus
