// The link's counters as the library's frame copies and completions drive them: one table of
// scripted exchanges, each with the counters it must leave and how its frames ended.
#include "diagnostics/link_recorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checked_frame.h"
#include "diagnostics/trace_text.h"

using diag::TLinkRecorder;
using diag::TOutcome;
using namespace std::chrono_literals;

namespace {

const modbus::TFrameData Query = WithCheck({1, 3, 0, 0, 0, 1});
const modbus::TFrameData Reply = WithCheck({1, 3, 2, 0, 42});
const modbus::TFrameData Refusal = WithCheck({1, 0x83, 2});
// A whole frame with a right check from address 2, so only its address tells that it does not
// answer the query to address 1.
const modbus::TFrameData OtherServer = WithCheck({2, 3, 2, 0, 42});
// The frame of Reply with zeros where its check belongs, which makes it invalid without changing
// its length.
const modbus::TFrameData Garbled = {1, 3, 2, 0, 42, 0, 0};
const modbus::TFrameData Broadcast = WithCheck({0, 6, 0, 1, 0, 1});

// One step of a script: a frame sent or received, or the transaction's end.
struct TStep {
  enum { Send, Receive, Done } Kind;
  modbus::TFrameData Frame;
  modbus::TServerReply Reply = modbus::srNone;
  // Passed on as Info.Retries, which counts the first send as well: 2 here means one repeat, and
  // the retries counter is expected to be 1.
  std::uint32_t Tries = 1;
  std::uint8_t Code = 0;
};
TStep Sent(const modbus::TFrameData& F) {
  return {TStep::Send, F};
}
TStep Got(const modbus::TFrameData& F) {
  return {TStep::Receive, F};
}
TStep Done(modbus::TServerReply R, std::uint32_t Tries, std::uint8_t Code = 0) {
  return {TStep::Done, {}, R, Tries, Code};
}

struct TCase {
  const char* Name;
  std::vector<TStep> Script;
  // requests, normal, exceptions, time-outs, retries, invalid, unmatched
  std::uint64_t Counts[7];
  // Has one entry for each Sent or Got step. Done steps add no frame; they can only settle earlier
  // ones.
  std::vector<TOutcome> Outcomes;  // of the frames, in order
};
void PrintTo(const TCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class Recorder : public testing::TestWithParam<TCase> {};

// Plays the script into a fresh recorder, then compares three views of it: the counters, the
// outcomes kept with the frames, and the lines handed to OnFrameSettled.
TEST_P(Recorder, CountsAndSettlesEachExchange) {
  const TCase& C = GetParam();
  TLinkRecorder R;
  std::vector<std::string> Trace;
  // Set before the first step, since frames can settle while the script runs. The line is made
  // inside the call, so it shows the outcome at the moment of settling.
  R.OnFrameSettled = [&](const diag::TFrameRecord& F) { Trace.push_back(diag::TraceLine(F)); };
  auto At = std::chrono::steady_clock::time_point{} + 1h;
  for (const TStep& S : C.Script) {
    // Each step gets its own later time, so a reply comes 10 ms after the query just before it.
    At += 10ms;
    switch (S.Kind) {
      case TStep::Send:
        R.FrameSent(S.Frame, At, {});
        break;
      case TStep::Receive:
        R.FrameReceived(S.Frame, At, {});
        break;
      case TStep::Done: {
        modbus::TTransactionInfo Info;
        Info.Address = 1;
        Info.Reply = S.Reply;
        Info.Retries = S.Tries;
        Info.ExceptionCode = S.Code;
        R.TransactionDone(Info, At);
        break;
      }
    }
  }
  const auto K = R.Counters();
  EXPECT_EQ(K.Requests, C.Counts[0]);
  EXPECT_EQ(K.NormalReplies, C.Counts[1]);
  EXPECT_EQ(K.Exceptions(), C.Counts[2]);
  EXPECT_EQ(K.TimeOuts, C.Counts[3]);
  EXPECT_EQ(K.Retries, C.Counts[4]);
  EXPECT_EQ(K.InvalidFrames, C.Counts[5]);
  EXPECT_EQ(K.UnmatchedReplies, C.Counts[6]);
  std::vector<TOutcome> Outcomes;
  for (std::size_t I = 0; I < R.Frames().Size(); ++I) Outcomes.push_back(R.Frames().At(I).Outcome);
  EXPECT_EQ(Outcomes, C.Outcomes);
  // Every frame reaches the trace once, queries before their replies.
  ASSERT_EQ(Trace.size(), R.Frames().Size());
  // The indexes can be compared because frames settle in the order they were recorded: a reply's
  // line waits until its query has been traced.
  for (std::size_t I = 0; I < Trace.size(); ++I) {
    EXPECT_NE(Trace[I].find(R.Frames().At(I).Sent ? " TX " : " RX "), std::string::npos)
        << Trace[I];
  }
}

using modbus::srExceptionReply;
using modbus::srInvalidFrame;
using modbus::srNone;
using modbus::srNormalReply;
using modbus::srUnmatchedReply;
using O = TOutcome;

// A request is one transaction however often it was sent. In SilentThenAnswered the second send
// settles the first as NoReply, which gives 1 time-out and 1 retry but 1 request. A garbled reply
// makes its query BadReply, so it adds to the invalid frames and not to the time-outs. In
// UnmatchedByTheLibraryOnly the reply fits the query by its bytes, so the query is Answered; the
// end of the transaction then turns the reply into Unmatched. A broadcast awaits no reply and adds
// no time-out.
INSTANTIATE_TEST_SUITE_P(
    Exchanges, Recorder,
    testing::Values(
        TCase{"Answered",
              {Sent(Query), Got(Reply), Done(srNormalReply, 1)},
              {1, 1, 0, 0, 0, 0, 0},
              {O::Answered, O::Valid}},
        TCase{"SilentThenAnswered",
              {Sent(Query), Sent(Query), Got(Reply), Done(srNormalReply, 2)},
              {1, 1, 0, 1, 1, 0, 0},
              {O::NoReply, O::Answered, O::Valid}},
        TCase{"NeverAnswered",
              {Sent(Query), Sent(Query), Done(srNone, 2)},
              {1, 0, 0, 2, 1, 0, 0},
              {O::NoReply, O::NoReply}},
        TCase{"GarbledThenAnswered",
              {Sent(Query), Got(Garbled), Sent(Query), Got(Reply), Done(srNormalReply, 2)},
              {1, 1, 0, 0, 1, 1, 0},
              {O::BadReply, O::Invalid, O::Answered, O::Valid}},
        TCase{"OnlyGarbled",
              {Sent(Query), Got(Garbled), Done(srInvalidFrame, 1)},
              {1, 0, 0, 0, 0, 1, 0},
              {O::BadReply, O::Invalid}},
        TCase{"Refused",
              {Sent(Query), Got(Refusal), Done(srExceptionReply, 1, 2)},
              {1, 0, 1, 0, 0, 0, 0},
              {O::Exception, O::Exception}},
        TCase{"AnotherServerAnswered",
              {Sent(Query), Got(OtherServer), Done(srUnmatchedReply, 1)},
              {1, 0, 0, 0, 0, 0, 1},
              {O::Unmatched, O::Unmatched}},
        TCase{"UnmatchedByTheLibraryOnly",
              {Sent(Query), Got(Reply), Done(srUnmatchedReply, 1)},
              {1, 0, 0, 0, 0, 0, 1},
              {O::Answered, O::Unmatched}},
        TCase{"BroadcastNeedsNoReply",
              {Sent(Broadcast), Sent(Query), Got(Reply), Done(srNormalReply, 1)},
              {1, 1, 0, 0, 0, 0, 0},
              {O::Broadcast, O::Answered, O::Valid}},
        TCase{"ReplyWithoutQuery", {Got(Reply)}, {0, 0, 0, 0, 0, 0, 1}, {O::Unmatched}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(RecorderTest, RoundTripsAndExceptionCodes) {
  TLinkRecorder R;
  const auto T0 = std::chrono::steady_clock::time_point{} + 1h;
  // Sorted these are 10, 20 and 30 ms, so the median is 20. The worst comes first, so it has to be
  // remembered past later, shorter times.
  const std::chrono::milliseconds Times[] = {30ms, 10ms, 20ms};
  auto At = T0;
  for (const auto Time : Times) {
    R.FrameSent(Query, At, {});
    R.FrameReceived(Reply, At + Time, {});
    // A second between queries, far more than the longest reply time, keeps the exchanges apart.
    At += 1s;
  }
  modbus::TTransactionInfo Info;
  Info.Reply = modbus::srExceptionReply;
  Info.ExceptionCode = 4;
  // Ended twice with code 4 although the frames above are normal replies: exceptions are counted
  // from the transaction's end, not from the frames.
  R.TransactionDone(Info, At);
  R.TransactionDone(Info, At);
  const auto K = R.Counters();
  EXPECT_EQ(K.LastRoundTrip, 20ms);
  EXPECT_EQ(K.MedianRoundTrip, 20ms);
  EXPECT_EQ(K.WorstRoundTrip, 30ms);
  EXPECT_EQ(K.ExceptionReplies.at(4), 2u);
  EXPECT_NE(diag::CountersText(K).find("exception replies: 2 (code 4: 2)"), std::string::npos);
  EXPECT_NE(diag::CountersText(K).find("worst 30.0 ms"), std::string::npos);
}

TEST(RecorderTest, KeepsTheLastThousandFramesAndForgetsAfterAReset) {
  TLinkRecorder R;
  auto At = std::chrono::steady_clock::time_point{} + 1h;
  for (int I = 0; I < 2500; ++I) {
    // No reply and no end of transaction: each new send settles the query before it as timed out,
    // which gives 2499 time-outs for 2500 sends.
    R.FrameSent(Query, At += 1ms, {});
  }
  ASSERT_EQ(R.Frames().Size(), TLinkRecorder::FramesKept);
  // Sequence numbers start at 1 and go on when old frames drop out: 2500 - 1000 + 1 = 1501 is the
  // oldest one left.
  EXPECT_EQ(R.Frames().At(0).Sequence, 1501u);
  EXPECT_EQ(R.Frames().At(999).Sequence, 2500u);
  EXPECT_EQ(R.Counters().TimeOuts, 2499u);  // the last one is still waiting
  // Reset drops the counters along with the frames.
  R.Reset();
  EXPECT_EQ(R.Frames().Size(), 0u);
  EXPECT_EQ(R.Counters().TimeOuts, 0u);
}

TEST(RecorderTest, TheWarningCoversOnlyTheLastMinute) {
  TLinkRecorder R;
  const auto T0 = std::chrono::steady_clock::time_point{} + 1h;
  R.FrameSent(Query, T0, {});
  // The garbled reply settles the first query as a bad reply, so the only time-out in this test is
  // the second query's.
  R.FrameReceived(Garbled, T0 + 5ms, {});
  R.FrameSent(Query, T0 + 2s, {});
  R.TransactionDone({}, T0 + 3s);  // the second try got nothing
  EXPECT_EQ(R.RecentTrouble(T0 + 30s).InvalidFrames, 1u);
  EXPECT_EQ(R.RecentTrouble(T0 + 30s).TimeOuts, 1u);
  // The invalid frame came at 5 ms and is 60.995 s old here, just outside the minute.
  EXPECT_EQ(R.RecentTrouble(T0 + 61s).InvalidFrames, 0u);
  // The time-out counts from T0 + 3s, when the transaction ended. At 62 s it is 59 s old and still
  // covered; at 64 s it is 61 s old and gone.
  EXPECT_TRUE(R.RecentTrouble(T0 + 62s).Any());
  EXPECT_FALSE(R.RecentTrouble(T0 + 64s).Any());
}

}  // namespace
