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
  // The data is the handler's to judge, but not the function code: the worker compares it
  // without the exception bit, so a frame longer than an exception reply may still carry
  // it, and that is no normal reply to this query.
  const TModbusBuffer& Frame = T.ReplyBuffer();
  if (T.Info.Reply == srNormalReply &&
      (Frame.Size() < 2 || TFrameCodec::FrameCommand(Frame) != Command)) {
    T.Info.Reply = srUnmatchedReply;
  }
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
