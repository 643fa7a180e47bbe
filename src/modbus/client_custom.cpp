// Custom transactions of the client: any function code with the caller's data bytes.
#include "modbus/frame_codec.h"
#include "modbus/modbus_client.h"
#include "modbus/query_builder.h"

namespace modbus {

std::uint32_t TModbusClient::InitCustomTransaction(std::uint8_t Command,
                                                   const TFrameData& RequestData,
                                                   bool PromiscuousMode, void* UserData) {
  CheckConnected();
  query::CheckCustomDataSize(static_cast<std::int64_t>(RequestData.size()));
  return QueueRequest([&](TModbusBuffer& B) { query::PutCustom(B, Command, RequestData); },
                      UserData,
                      /*Custom=*/true, PromiscuousMode);
}

void TModbusClient::CompleteCustom(TModbusTransaction& T, std::uint8_t Command) {
  // A promiscuous query may be answered by any server: report the one that did.
  const TServerReply Reply = T.Info.Reply;
  const bool Answered =
      Reply == srUnmatchedReply || Reply == srExceptionReply || Reply == srNormalReply;
  if (T.Promiscuous && Answered && T.ReplyBuffer().Size() > 0) {
    T.Info.Address = TFrameCodec::FrameAddress(T.ReplyBuffer());
  }
  DoCustomTransactionComplete(T, Command);
}

}  // namespace modbus
