// Received bytes as the client worker meets them: decoded into a transaction's reply buffer
// and classified against the query in flight. Beyond "no crash", it checks what must hold
// for any input: the only error is a frame too large for the buffer; every well-formed frame
// is taken, with exactly its content; whatever is taken carries a valid check and survives
// re-encoding; the outcome agrees with the inspection rules.
//
// The first input byte picks the modes: bit 0 the transmission mode, bits 1-2 the
// connection mode (3 counts as monitor), bit 3 a promiscuous transaction. The rest is what
// one read returned.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "modbus/checksums.h"
#include "modbus/frame_codec.h"
#include "modbus/modbus_error.h"
#include "modbus/modbus_transaction.h"
#include "modbus/reply_classifier.h"

using namespace modbus;

namespace {

// libFuzzer treats an abort as a finding and keeps the input that caused it.
void Check(bool Condition) {
  if (!Condition) std::abort();
}

// Read 10 holding registers from register 0 of server 1, as the connection would queue it.
void BuildQuery(const TFrameCodec& Codec, TModbusBuffer& Query) {
  const std::uint8_t Body[] = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A};
  Query.PutBlock(Body, sizeof Body);
  Codec.EmitErrorCheck(Query);
}

// The frame content the bytes carry when they are a frame by the wire format's rules,
// worked out apart from the codec: RTU, at least the mode's minimum and at most the
// buffer, CRC low byte first; ASCII, a colon, upper-case hex pairs for at least an address
// and the LRC, CR LF.
std::optional<std::vector<std::uint8_t>> WellFormed(const TFrameCodec& Codec, const std::uint8_t* D,
                                                    std::int32_t N, std::int32_t Capacity) {
  if (Codec.TransmissionMode == tmRTU) {
    // A client's smallest reply is an exception (address, function, code, CRC); anything
    // else may be as small as address, function and CRC.
    const std::int32_t Minimum = Codec.ConnectionMode == cmClient ? 5 : 4;
    if (N < Minimum || N > Capacity) return std::nullopt;
    const std::uint16_t Crc = CRC16(D, static_cast<std::size_t>(N - 2));
    if (D[N - 2] != (Crc & 0xFF) || D[N - 1] != (Crc >> 8)) return std::nullopt;
    return std::vector<std::uint8_t>(D, D + N);
  }
  if (N < 7 || N % 2 == 0 || D[0] != ':' || D[N - 2] != '\r' || D[N - 1] != '\n') {
    return std::nullopt;
  }
  auto Digit = [](std::uint8_t C) -> int {
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    return -1;
  };
  std::vector<std::uint8_t> Bytes;
  for (std::int32_t I = 1; I + 1 < N - 2; I += 2) {
    const int Hi = Digit(D[I]), Lo = Digit(D[I + 1]);
    if (Hi < 0 || Lo < 0) return std::nullopt;
    Bytes.push_back(static_cast<std::uint8_t>(Hi * 16 + Lo));
  }
  if (static_cast<std::int32_t>(Bytes.size()) > Capacity) return std::nullopt;
  if (LRC8(Bytes.data(), Bytes.size() - 1) != Bytes.back()) return std::nullopt;
  return Bytes;
}

bool CheckIsValid(const TFrameCodec& Codec, const TModbusBuffer& Frame) {
  const std::uint8_t* P = Frame.StartPtr();
  const auto Size = static_cast<std::size_t>(Frame.Size());
  if (Codec.TransmissionMode == tmRTU) {
    const std::uint16_t Crc = CRC16(P, Size - 2);
    return P[Size - 2] == static_cast<std::uint8_t>(Crc) && P[Size - 1] == (Crc >> 8);
  }
  return LRC8(P, Size - 1) == P[Size - 1];
}

// Wire bytes of the decoded frame must decode again to the same content; in RTU they
// must be the received bytes themselves (ASCII decoding is lenient about the digits, so
// only the canonical text is compared there).
void CheckReencodes(const TFrameCodec& Codec, const TModbusBuffer& Frame, const std::uint8_t* Data,
                    std::int32_t N) {
  std::vector<std::uint8_t> Wire(513);
  const std::int32_t Len =
      Codec.EncodeFrame(Frame, Wire.data(), static_cast<std::int32_t>(Wire.size()));
  if (Codec.TransmissionMode == tmRTU) {
    Check(Len == N && std::memcmp(Wire.data(), Data, static_cast<std::size_t>(N)) == 0);
  } else {
    Check(Len == N);
  }
  TModbusBuffer Again(Frame.Capacity());
  Check(Codec.DecodeFrame(Wire.data(), Again, Len));
  Check(Again.Size() == Frame.Size() && std::memcmp(Again.StartPtr(), Frame.StartPtr(),
                                                    static_cast<std::size_t>(Frame.Size())) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Modes = Data[0];
  TFrameCodec Codec;
  Codec.TransmissionMode = (Modes & 1) ? tmASCII : tmRTU;
  const int Connection = (Modes >> 1) & 3;
  Codec.ConnectionMode = Connection == 0 ? cmClient : Connection == 1 ? cmServer : cmMonitor;
  const std::uint8_t* Reply = Data + 1;
  const auto N = static_cast<std::int32_t>(Size - 1);

  // The connection's transaction buffers: 256 bytes in RTU, 255 in ASCII.
  TModbusTransaction T(Codec.TransmissionMode == tmRTU ? 256 : 255);
  T.Info.Address = 1;
  T.Promiscuous = (Modes & 8) != 0;
  BuildQuery(Codec, T.QueryBuffer());

  const auto Expected = WellFormed(Codec, Reply, N, T.ReplyBuffer().Capacity());
  TServerReply Outcome;
  try {
    Outcome = ClassifyReply(Codec, T, Reply, N);
  } catch (const EModbusError& E) {
    // Legitimate only for a frame that does not fit the buffer.
    Check(std::string_view(E.what()) == msg::DecodeFailed);
    const std::int32_t Bytes = Codec.TransmissionMode == tmRTU ? N : (N - 3) / 2;
    Check(Bytes > T.ReplyBuffer().Capacity());
    return 0;
  }

  const TModbusBuffer& R = T.ReplyBuffer();
  if (Outcome == srNone) {
    Check(N == 0);
    return 0;
  }
  // Every well-formed frame is taken, with exactly its content; in RTU nothing else is.
  if (Codec.TransmissionMode == tmRTU) Check(Expected.has_value() == (Outcome != srInvalidFrame));
  if (Expected) {
    Check(Outcome != srInvalidFrame);
    Check(static_cast<std::size_t>(R.Size()) == Expected->size() &&
          std::memcmp(R.StartPtr(), Expected->data(), Expected->size()) == 0);
  }
  if (Outcome == srInvalidFrame) return 0;

  // A frame was decoded: it holds at least an address and its check, fits, checks out.
  Check(R.Size() >= 2 && R.Size() <= R.Capacity());
  Check(CheckIsValid(Codec, R));
  CheckReencodes(Codec, R, Reply, N);

  const std::uint8_t* P = R.StartPtr();
  const std::uint8_t* Q = T.QueryBuffer().StartPtr();
  switch (Outcome) {
    case srUnexpectedReply:
      Check(!T.Promiscuous && P[0] != Q[0]);
      break;
    case srUnmatchedReply:
      Check((T.Promiscuous || P[0] == Q[0]) && (P[1] & 0x7F) != Q[1]);
      break;
    case srExceptionReply:
      Check((P[1] & 0x7F) == Q[1] && P[1] > 0x80);
      // Address, function, code and the check: 5 bytes in RTU, 4 in ASCII.
      Check(R.Size() == (Codec.TransmissionMode == tmRTU ? 5 : 4));
      Check(T.Info.ExceptionCode == P[2]);
      Check((P[2] >= 1 && P[2] <= 8) ? T.Info.Exception == P[2] : T.Info.Exception == seUnknown);
      break;
    case srNormalReply:
      Check((P[1] & 0x7F) == Q[1] && !Codec.IsExceptionReply(R));
      Check(T.Info.ExceptionCode == 0 && T.Info.Exception == seUnknown);
      break;
    default:
      Check(false);
  }
  return 0;
}
