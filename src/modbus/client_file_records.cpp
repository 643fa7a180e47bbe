// File-record functions of the client: codes 20 and 21.
#include <algorithm>

#include "modbus/frame_reader.h"
#include "modbus/function_codes.h"
#include "modbus/modbus_client.h"
#include "modbus/query_builder.h"

namespace modbus {

namespace {
constexpr std::uint8_t FileReferenceType = 6;
// Bytes each record takes in the query after the byte count: type, file, start, length.
constexpr std::int32_t RecordHeaderSize = 7;

// Reads one record header of a query this client built and adds the record, values zero.
TModbusFileRecord& AddRecordFromQuery(TFrameReader& Q, TModbusFileRecordList& List) {
  Q.Byte();  // reference type
  const std::uint16_t FileID = Q.Word();
  const std::uint16_t StartReg = Q.Word();
  const std::uint16_t RegCount = Q.Word();
  return List.Add(FileID, StartReg, RegCount);
}
}  // namespace

// ---------------------------------------------------------------- requests

std::uint32_t TModbusClient::ReadFileRecord(const TModbusFileRecordList& FileRecList,
                                            void* UserData) {
  CheckConnected();
  query::CheckReadFileRecords(FileRecList);
  return QueueRequest([&](TModbusBuffer& B) { query::PutReadFileRecord(B, FileRecList); },
                      UserData);
}

std::uint32_t TModbusClient::WriteFileRecord(const TModbusFileRecordList& FileRecList,
                                             void* UserData) {
  CheckConnected();
  query::CheckWriteFileRecords(FileRecList);
  return QueueRequest([&](TModbusBuffer& B) { query::PutWriteFileRecord(B, FileRecList); },
                      UserData);
}

// ---------------------------------------------------------------- completions

void TModbusClient::CompleteReadFileRecord(TModbusTransaction& T) {
  TFrameReader Q = QueryData(T);
  const std::int32_t RecordCount = Q.Byte() / RecordHeaderSize;
  TModbusFileRecordList List;
  std::int32_t ReplyDataSize = 0;
  for (std::int32_t I = 0; I < RecordCount; ++I) {
    ReplyDataSize += 2 * AddRecordFromQuery(Q, List).RegCount() + 2;
  }
  ParseNormalReply(T, [&](TFrameReader& R) {
    TFrameReader::Expect(R.Byte() == ReplyDataSize);
    for (std::int32_t I = 0; I < List.Count(); ++I) {
      TModbusFileRecord& Rec = List.Items(I);
      TFrameReader::Expect(R.Byte() == 2 * Rec.RegCount() + 1);
      TFrameReader::Expect(R.Byte() == FileReferenceType);
      for (std::int32_t K = 0; K < Rec.RegCount(); ++K) Rec.SetRegValue(K, R.Word());
    }
  });
  DoFileRecordRead(T.Info, List);
}

void TModbusClient::CompleteWriteFileRecord(TModbusTransaction& T) {
  TFrameReader Q = QueryData(T);
  const std::int32_t DataSize = Q.Byte();
  TModbusFileRecordList List;
  while (Q.Position() < 3 + DataSize) {
    TModbusFileRecord& Rec = AddRecordFromQuery(Q, List);
    for (std::int32_t K = 0; K < Rec.RegCount(); ++K) Rec.SetRegValue(K, Q.Word());
  }
  // The server answers a file write with an exact echo of the query.
  ParseNormalReply(T, [&](TFrameReader&) {
    const TModbusBuffer& Query = T.QueryBuffer();
    const TModbusBuffer& Reply = T.ReplyBuffer();
    TFrameReader::Expect(
        Reply.Size() == Query.Size() &&
        std::equal(Query.StartPtr(), Query.StartPtr() + Query.Size(), Reply.StartPtr()));
  });
  DoFileRecordWrite(T.Info, List);
}

}  // namespace modbus
