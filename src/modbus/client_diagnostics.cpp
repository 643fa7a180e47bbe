// Serial-line diagnostic functions of the client: codes 7, 8 and 17.
#include "modbus/frame_reader.h"
#include "modbus/function_codes.h"
#include "modbus/modbus_client.h"
#include "modbus/query_builder.h"

namespace modbus {

// ---------------------------------------------------------------- requests

std::uint32_t TModbusClient::ReadExceptionStatus(void* UserData) {
  CheckConnected();
  // The function code is the whole request; this query has no data bytes.
  return QueueRequest([](TModbusBuffer& B) { B.PutByte(fc::ReadExceptionStatus); }, UserData);
}

std::uint32_t TModbusClient::Diagnostics(TDiagnosticAction Action, void* UserData) {
  CheckConnected();
  DiagnosticQueryOf(Action);  // an action outside the table raises before anything is built
  return QueueRequest([&](TModbusBuffer& B) { query::PutDiagnostics(B, Action); }, UserData);
}

std::uint32_t TModbusClient::ReportServerID(void* UserData) {
  CheckConnected();
  return QueueRequest([](TModbusBuffer& B) { B.PutByte(fc::ReportServerID); }, UserData);
}

// ---------------------------------------------------------------- completions

void TModbusClient::CompleteReadExceptionStatus(TModbusTransaction& T) {
  TExceptionStatusValues StatusValues(8, false);
  // One status byte fills the eight entries, bit 0 first: 0x05 sets entries 0 and 2.
  ParseNormalReply(T, [&](TFrameReader& R) { R.Bits(8, StatusValues); });
  DoExceptionStatusRead(T.Info, StatusValues);
}

void TModbusClient::CompleteDiagnostics(TModbusTransaction& T) {
  TFrameReader Q = QueryData(T);
  const std::uint16_t SubFunction = Q.Word();
  const std::uint16_t Data = Q.Word();
  // The action is not stored separately; it is recovered from the sub-function and data word of
  // the query.
  const TDiagnosticAction Action = DiagnosticActionOf(SubFunction, Data);
  std::uint16_t Result = 0;
  ParseNormalReply(T, [&](TFrameReader& R) {
    TFrameReader::Expect(R.Word() == SubFunction);
    const std::uint16_t ReplyData = R.Word();
    if (DiagnosticEchoesData(Action)) {
      // For these actions the data word only confirms the request, so it must match and Result
      // stays 0. For the others it is the answer itself.
      TFrameReader::Expect(ReplyData == Data);
    } else {
      Result = ReplyData;
    }
  });
  // A value stored by the callback counts only if the reply was finally accepted as normal.
  if (T.Info.Reply != srNormalReply) Result = 0;
  DoDiagnostics(T.Info, Action, Result);
}

void TModbusClient::CompleteReportServerID(TModbusTransaction& T) {
  TServerIdentificationData Data;
  ParseNormalReply(T, [&](TFrameReader& R) {
    // The length comes from the reply, 0 to 255 bytes, and the buffer must have that size before
    // Block fills it.
    Data.resize(R.Byte());
    R.Block(Data.data(), static_cast<std::int32_t>(Data.size()));
  });
  // Without a normal reply there is nothing to report, not even a count.
  if (T.Info.Reply != srNormalReply) Data.clear();
  // Count is taken after the clearing above, so it matches Data.size() in either case.
  DoServerIdentificationReport(T.Info, static_cast<std::int32_t>(Data.size()), Data);
}

}  // namespace modbus
