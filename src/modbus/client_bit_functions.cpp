// Bit functions of the client: codes 1, 2, 5 and 15.
#include "modbus/bit_packing.h"
#include "modbus/frame_reader.h"
#include "modbus/function_codes.h"
#include "modbus/modbus_client.h"
#include "modbus/query_builder.h"

namespace modbus {

// ---------------------------------------------------------------- requests

std::uint32_t TModbusClient::ReadCoils(std::uint16_t StartBit, std::uint16_t BitCount,
                                       void* UserData) {
  CheckConnected();
  // Checked before QueueRequest, so if the range is refused nothing has been queued.
  query::CheckBitRange(StartBit, BitCount, query::MaxReadBits);
  return QueueRequest(
      [&](TModbusBuffer& B) { query::PutReadRange(B, fc::ReadCoils, StartBit, BitCount); },
      UserData);
}

std::uint32_t TModbusClient::ReadDiscreteInputs(std::uint16_t StartBit, std::uint16_t BitCount,
                                                void* UserData) {
  CheckConnected();
  query::CheckBitRange(StartBit, BitCount, query::MaxReadBits);
  return QueueRequest(
      [&](TModbusBuffer& B) { query::PutReadRange(B, fc::ReadDiscreteInputs, StartBit, BitCount); },
      UserData);
}

std::uint32_t TModbusClient::WriteSingleCoil(std::uint16_t BitAddr, bool BitValue, void* UserData) {
  CheckConnected();
  // No range check is needed here: one coil at a 16-bit address cannot run past the address space.
  return QueueRequest([&](TModbusBuffer& B) { query::PutWriteSingleCoil(B, BitAddr, BitValue); },
                      UserData);
}

std::uint32_t TModbusClient::WriteMultipleCoils(std::uint16_t StartBit, const TBitValues& BitValues,
                                                void* UserData) {
  CheckConnected();
  // The size is passed as 64 bits, so an oversized list is judged by its real length and not by a
  // truncated one.
  query::CheckBitRange(StartBit, static_cast<std::int64_t>(BitValues.size()), query::MaxWriteBits);
  return QueueRequest(
      [&](TModbusBuffer& B) { query::PutWriteMultipleCoils(B, StartBit, BitValues); }, UserData);
}

// ---------------------------------------------------------------- completions

void TModbusClient::CompleteReadBits(TModbusTransaction& T, std::uint8_t Command) {
  // The reply carries only a byte count and the bits, so the start and count come from the stored
  // query.
  TFrameReader Q = QueryData(T);
  const std::uint16_t StartBit = Q.Word();
  const std::uint16_t BitCount = Q.Word();
  // Sized by the query, so handlers get BitCount entries whatever the reply; those not read from
  // it stay false.
  TBitValues BitValues(BitCount, false);
  ParseNormalReply(T, [&](TFrameReader& R) {
    // For 10 requested bits the server must announce 2 bytes.
    TFrameReader::Expect(R.Byte() == PackedSize(BitCount));
    R.Bits(BitCount, BitValues);
  });
  // Both read functions share one layout; the command only picks the notification.
  if (Command == fc::ReadCoils) {
    DoCoilsRead(T.Info, StartBit, BitCount, BitValues);
  } else {
    DoDiscreteInputsRead(T.Info, StartBit, BitCount, BitValues);
  }
}

void TModbusClient::CompleteWriteSingleCoil(TModbusTransaction& T) {
  TFrameReader Q = QueryData(T);
  const std::uint16_t BitAddr = Q.Word();
  const std::uint16_t Value = Q.Word();
  ParseNormalReply(T, [&](TFrameReader& R) {
    // The reply must repeat the address and value that were sent.
    TFrameReader::Expect(R.Word() == BitAddr);
    TFrameReader::Expect(R.Word() == Value);
  });
  // 0xFF00 is the wire value for on; the handler gets a plain boolean.
  DoSingleCoilWrite(T.Info, BitAddr, Value == 0xFF00);
}

void TModbusClient::CompleteWriteMultipleCoils(TModbusTransaction& T) {
  TFrameReader Q = QueryData(T);
  const std::uint16_t StartBit = Q.Word();
  const std::uint16_t BitCount = Q.Word();
  // Skipped because BitCount already fixes the length, but it must be consumed to reach the first
  // data byte.
  Q.Byte();  // byte count
  TBitValues BitValues(BitCount, false);
  // The reply confirms only start and count, so the written bits are recovered from the query for
  // the handler.
  Q.Bits(BitCount, BitValues);
  ParseNormalReply(T, [&](TFrameReader& R) {
    TFrameReader::Expect(R.Word() == StartBit);
    TFrameReader::Expect(R.Word() == BitCount);
  });
  DoMultipleCoilsWrite(T.Info, StartBit, BitCount, BitValues);
}

}  // namespace modbus
