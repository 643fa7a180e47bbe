// The traffic monitor's view of the line: any sequence of frames sent and received, of any
// bytes and length, and transaction ends in any order, through the recorder that keeps them
// and the text that shows and traces them. Beyond "no crash", what must hold for any input:
// the ring never holds more than its bound and its frames stay in order, every frame is
// counted once, no more invalid frames than received ones, every frame settles into the
// trace exactly once and after the ones before it, and every line names its direction.
//
// The input is a list of steps: a control byte, then for a frame its bytes. Control bits
// 0-1: 0 a frame sent, 1 a frame received, 2 a transaction's end (bits 2-4 its reply kind,
// the next byte its tries and exception code), 3 a reset; bits 2-7 of a frame step give its
// length, and a length of 63 takes the next byte as the length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "diagnostics/link_recorder.h"
#include "diagnostics/trace_text.h"

namespace {

void Check(bool Condition) {
  if (!Condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // A small ring, so that inputs of a few hundred steps already wrap it.
  diag::TLinkRecorder Recorder(16);
  std::uint64_t LastTraced = 0;
  std::uint64_t Traced = 0, Fed = 0;
  Recorder.OnFrameSettled = [&](const diag::TFrameRecord& Frame) {
    Check(Frame.Sequence > LastTraced);
    LastTraced = Frame.Sequence;
    ++Traced;
    const std::string Line = diag::TraceLine(Frame);
    Check(Line.find(Frame.Sent ? " TX " : " RX ") != std::string::npos);
  };
  auto At = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
  std::size_t I = 0;
  std::uint64_t SinceReset = 0;
  while (I < Size) {
    const std::uint8_t Control = Data[I++];
    At += std::chrono::milliseconds(Control);
    const int Kind = Control & 3;
    if (Kind == 3) {
      Recorder.Reset();
      SinceReset = 0;
      continue;
    }
    if (Kind == 2) {
      modbus::TTransactionInfo Info;
      Info.Reply = static_cast<modbus::TServerReply>((Control >> 2) % 6);
      if (I < Size) {
        Info.Retries = Data[I] & 0x0F;
        Info.ExceptionCode = Data[I] >> 4;
        ++I;
      }
      Recorder.TransactionDone(Info, At);
      continue;
    }
    std::size_t Length = Control >> 2;
    if (Length == 63 && I < Size) Length = Data[I++];
    if (Length > Size - I) Length = Size - I;
    const modbus::TFrameData Frame(Data + I, Data + I + Length);
    I += Length;
    if (Kind == 0) {
      Recorder.FrameSent(Frame, At, {});
    } else {
      Recorder.FrameReceived(Frame, At, {});
    }
    ++Fed;
    ++SinceReset;
  }
  const diag::TFrameRing& Ring = Recorder.Frames();
  Check(Ring.Size() <= Ring.Capacity());
  Check(Ring.Size() <= SinceReset);
  for (std::size_t K = 1; K < Ring.Size(); ++K) {
    Check(Ring.At(K).Sequence == Ring.At(K - 1).Sequence + 1);
  }
  const diag::TLinkCounters Counters = Recorder.Counters();
  Check(Counters.FramesSent + Counters.FramesReceived == SinceReset);
  Check(Counters.InvalidFrames <= Counters.FramesReceived);
  Check(!diag::CountersText(Counters).empty());
  // A query still waiting for its reply is the only frame not yet traced.
  Check(Traced == Fed || Traced + 1 == Fed);
  return 0;
}
