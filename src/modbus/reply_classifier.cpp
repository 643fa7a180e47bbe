/*
 * Sorts one read's bytes into a reply outcome through ordered tests, the later ones relying on a
 * decoded frame.
 */
#include "modbus/reply_classifier.h"

namespace modbus {

TServerReply ClassifyReply(const TFrameCodec& Codec, TModbusTransaction& T,
                           const std::uint8_t* Reply, std::int32_t N) {
  TModbusBuffer& R = T.ReplyBuffer();
  // Silence is told apart here, before decoding could call it an invalid frame.
  if (N == 0) return srNone;
  if (!Codec.DecodeFrame(Reply, R, N)) return srInvalidFrame;
  // Another server's frame: the worker keeps listening.
  if (!T.Promiscuous && !TFrameCodec::SameAddress(T.QueryBuffer(), R)) return srUnexpectedReply;
  if (!TFrameCodec::SameCommand(T.QueryBuffer(), R)) return srUnmatchedReply;
  if (Codec.IsExceptionReply(R)) {
    TFrameCodec::GetExceptionInfo(R, T.Info);
    return srExceptionReply;
  }
  return srNormalReply;
}

}  // namespace modbus
