// What the traffic monitor shows and saves: its Portuguese labels for every outcome and the
// functions the suite sends, the warning's text, the saved file, and "Limpar", which empties
// the frames and keeps the counters.
#include "diagnostics/traffic_texts.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>

#include "checked_frame.h"
#include "diagnostics/link_recorder.h"
#include "diagnostics/trace_text.h"

using diag::TOutcome;
using namespace std::chrono_literals;

namespace {

const modbus::TFrameData Query = WithCheck({1, 3, 0x36, 0xB0, 0, 10});
const modbus::TFrameData Reply = WithCheck({1, 3, 2, 0, 42});
const modbus::TFrameData Garbled = {1, 3, 2, 0, 42, 0, 0};
const auto T0 = std::chrono::steady_clock::time_point{} + 1h;

// Makes a record without a recorder, so a test can pair bytes with an outcome of its choice. The
// summary is still worked out from the bytes, because the labels read it.
diag::TFrameRecord Record(bool Sent, const modbus::TFrameData& Bytes,
                          TOutcome Outcome = TOutcome::Pending) {
  diag::TFrameRecord R;
  R.Sent = Sent;
  R.Bytes = Bytes;
  R.Summary = diag::Summarize(Sent, Bytes.data(), Bytes.size());
  R.Outcome = Outcome;
  return R;
}

TEST(TrafficTexts, EveryOutcomeHasItsOwnPortugueseLabel) {
  // Listed by hand: a new outcome is tested only once it is added here.
  const TOutcome All[] = {TOutcome::Pending,   TOutcome::Answered, TOutcome::Exception,
                          TOutcome::NoReply,   TOutcome::BadReply, TOutcome::Unmatched,
                          TOutcome::Broadcast, TOutcome::Valid,    TOutcome::Invalid};
  std::set<std::string> Seen;
  for (const TOutcome O : All) {
    const std::string Label = diag::OutcomeLabel(Record(true, Query, O));
    EXPECT_NE(Label, "?");
    // insert gives false in its second member when the label is already in the set, so two
    // outcomes sharing a text fail here.
    EXPECT_TRUE(Seen.insert(Label).second) << Label << " twice";
  }
  // A received exception shows its code after the word, here the 2 that follows 0x83.
  EXPECT_EQ(diag::OutcomeLabel(Record(false, WithCheck({1, 0x83, 2}), TOutcome::Exception)),
            "exceção 2");
  EXPECT_EQ(diag::OutcomeLabel(Record(false, Garbled, TOutcome::Invalid)), "quadro inválido");
  EXPECT_TRUE(diag::IsTrouble(TOutcome::NoReply));
  EXPECT_TRUE(diag::IsTrouble(TOutcome::Invalid));
  EXPECT_FALSE(diag::IsTrouble(TOutcome::Answered));
  // A query still waiting is no trouble yet; it may be answered.
  EXPECT_FALSE(diag::IsTrouble(TOutcome::Pending));
}

TEST(TrafficTexts, FunctionsTheSuiteSendsAndBytesThatAreNoFrame) {
  struct TCase {
    bool Sent;
    modbus::TFrameData Frame;
    const char* Label;
  };
  // The number in front is the function without its exception bit, so 0x83 shows as 03. The last
  // three rows are too short to be frames: no bytes or a lone 0 give a dash, while a lone 7 is
  // taken as an address with function 0. The label does not depend on a right check.
  const TCase Cases[] = {
      {true, Query, "03 ler registradores 14000 +10"},
      {false, Reply, "03 ler registradores"},
      {true, WithCheck({1, 4, 0, 1, 0, 2}), "04 ler registradores de entrada 1 +2"},
      {true, WithCheck({1, 6, 0x4E, 0x20, 0, 5}), "06 escrever registrador 20000 = 5"},
      {true, WithCheck({1, 16, 0, 100, 0, 1, 2, 0, 7}), "16 escrever registradores 100 +1"},
      {false, WithCheck({1, 16, 0, 100, 0, 1}), "16 escrever registradores 100 +1"},
      {false, WithCheck({1, 0x83, 2}), "03 ler registradores"},
      {true, WithCheck({1, 65, 1, 2, 3}), "65 função 65"},
      {true, {}, "-"},
      {false, {0}, "-"},
      {false, {7}, "00 função 0"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(diag::FunctionLabel(diag::Summarize(C.Sent, C.Frame.data(), C.Frame.size())),
              C.Label);
  }
}

TEST(TrafficTexts, AnyBytesOfAnyLengthGiveARowOfText) {
  std::mt19937 Random(11);
  // The step grows with the size: one by one up to 8, then 10, 12 and so on. Short frames are
  // covered closely and long ones with few runs, on both sides of the 64-byte preview limit.
  for (std::size_t Size = 0; Size <= 600; Size += 1 + Size / 8) {
    modbus::TFrameData Bytes(Size);
    for (auto& B : Bytes) B = static_cast<std::uint8_t>(Random());
    const auto R = Record(Size % 2 == 0, Bytes, TOutcome::Invalid);
    EXPECT_FALSE(diag::FunctionLabel(R.Summary).empty());
    EXPECT_FALSE(diag::OutcomeLabel(R).empty());
    const std::string Hex = diag::HexPreview(R, 64);
    // Each byte shown takes at most 3 characters. The 20 spare ones are for the ending: "… (600
    // bytes)" with its leading space is about 15 bytes, as the ellipsis alone takes 3 in UTF-8.
    EXPECT_LE(Hex.size(), 64u * 3 + 20) << Size;
    if (Size > 64) {
      EXPECT_NE(Hex.find("… (" + std::to_string(Size) + " bytes)"), std::string::npos);
    } else {
      // Up to and including 64 bytes the preview is the whole frame, with no ending.
      EXPECT_EQ(Hex, diag::HexBytes(Bytes));
    }
  }
}

TEST(TrafficTexts, MillisecondsWithTheDecimalComma) {
  // No measurement gives a dash, which keeps it apart from a measured time of zero on the next
  // line.
  EXPECT_EQ(diag::MillisecondsLabel(std::nullopt), "-");
  EXPECT_EQ(diag::MillisecondsLabel(0us), "0,0 ms");
  EXPECT_EQ(diag::MillisecondsLabel(3149us), "3,1 ms");
  // Tenths are rounded with the half going up: 3149 us is 3,1 and 3150 us is 3,2. Thousands get no
  // separator.
  EXPECT_EQ(diag::MillisecondsLabel(3150us), "3,2 ms");
  EXPECT_EQ(diag::MillisecondsLabel(1234567us), "1234,6 ms");
}

// Each part has its own singular and plural and is left out at zero; "e" joins them only when both
// are there. With no trouble the text is empty.
TEST(TrafficTexts, TheWarningNamesWhatWentWrongInTheRightNumber) {
  struct TCase {
    std::uint64_t TimeOuts, Invalid;
    const char* Text;
  };
  const TCase Cases[] = {
      {0, 0, ""},
      {1, 0, "No último minuto: 1 pedido sem resposta"},
      {2, 0, "No último minuto: 2 pedidos sem resposta"},
      {0, 1, "No último minuto: 1 quadro inválido"},
      {0, 3, "No último minuto: 3 quadros inválidos"},
      {2, 1, "No último minuto: 2 pedidos sem resposta e 1 quadro inválido"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(diag::TroubleText({C.TimeOuts, C.Invalid}), C.Text);
  }
}

TEST(TrafficTexts, CountersAboveTheTable) {
  diag::TLinkCounters C;
  C.Requests = 12;
  C.NormalReplies = 9;
  // The map goes from exception code to count: code 2 once and code 4 twice, which makes the total
  // of 3 in the text.
  C.ExceptionReplies = {{2, 1}, {4, 2}};
  C.TimeOuts = 1;
  C.InvalidFrames = 5;
  C.LastRoundTrip = 3100us;
  C.MedianRoundTrip = 2000us;
  // 9250 us lies halfway between two tenths and must show as 9,3.
  C.WorstRoundTrip = 9250us;
  std::map<std::string, std::string> Shown;
  // Collected by key so that the checks do not depend on the order of the fields. The size check
  // further down also catches a key used twice, since the map would hold fewer entries.
  for (const auto& F : diag::CounterFields(C)) Shown[F.Key] = F.Name + ": " + F.Value;
  EXPECT_EQ(Shown["requests"], "Pedidos: 12");
  EXPECT_EQ(Shown["exceptions"], "Exceções: 3 (código 2: 1, código 4: 2)");
  EXPECT_EQ(Shown["timeOuts"], "Sem resposta: 1");
  EXPECT_EQ(Shown["invalidFrames"], "Quadros inválidos: 5");
  EXPECT_EQ(Shown["roundTrip"], "Tempo de resposta: último 3,1 ms, mediana 2,0 ms, pior 9,3 ms");
  EXPECT_EQ(Shown.size(), 8u);
  // Index 7 is the last of the eight fields, the response times. With nothing measured each of the
  // three shows a dash.
  EXPECT_EQ(diag::CounterFields({})[7].Value, "último -, mediana -, pior -");
}

TEST(TrafficTexts, TheSavedFileIsTheTraceThenTheCounters) {
  diag::TLinkRecorder R;
  R.FrameSent(Query, T0, {});
  R.FrameReceived(Garbled, T0 + 5ms, {});
  // The end of the transaction adds the request that the counters part of the file must show.
  R.TransactionDone({}, T0 + 1s);
  std::istringstream File(diag::TrafficFileText(R.Frames(), R.Counters()));
  std::vector<std::string> Lines;
  for (std::string Line; std::getline(File, Line);) Lines.push_back(Line);
  // Stops the test before the indexed lines below could read past the end of a short file.
  ASSERT_GE(Lines.size(), 4u);
  EXPECT_EQ(Lines[0], diag::TraceLine(R.Frames().At(0)));
  // The two frames tell the same event from both sides: the query got an invalid reply, and the
  // received frame is itself invalid.
  EXPECT_NE(Lines[0].find("invalid reply"), std::string::npos) << Lines[0];
  EXPECT_NE(Lines[1].find("invalid frame"), std::string::npos) << Lines[1];
  EXPECT_EQ(Lines[2], "");
  EXPECT_EQ(Lines[3], "requests: 1");
  EXPECT_NE(std::find(Lines.begin(), Lines.end(), "invalid frames: 1"), Lines.end());
  // Nothing kept: the counters alone, after the blank line.
  R.ClearFrames();
  // rfind with position 0 tries a match at the very start only, so 0 means that the text begins
  // with the blank line and the first counter.
  EXPECT_EQ(diag::TrafficFileText(R.Frames(), R.Counters()).rfind("\nrequests: 1\n", 0), 0u);
}

TEST(TrafficTexts, ClearingTheFramesKeepsTheCountersAndTheQueryInFlight) {
  diag::TLinkRecorder R;
  R.FrameSent(Query, T0, {});
  R.FrameReceived(Reply, T0 + 4ms, {});
  R.TransactionDone({}, T0 + 10ms);
  // Left without a reply or an end of transaction, so it is still in flight when the frames are
  // cleared.
  R.FrameSent(Query, T0 + 1s, {});
  const auto Before = R.Changes();
  std::vector<diag::TFrameRecord> Settled;
  // Set after the first exchange has settled, so only what settles from here on is collected.
  R.OnFrameSettled = [&](const diag::TFrameRecord& F) { Settled.push_back(F); };

  R.ClearFrames();
  EXPECT_NE(R.Changes(), Before) << "the table must redraw";
  EXPECT_EQ(R.Frames().Size(), 0u);
  // A request is counted when its transaction ends and a frame as soon as it is sent: with the
  // second query in flight that gives 1 request but 2 frames sent.
  EXPECT_EQ(R.Counters().Requests, 1u);
  EXPECT_EQ(R.Counters().FramesSent, 2u);
  EXPECT_EQ(R.Counters().LastRoundTrip, 4ms);

  // The query sent before the clear still settles: no reply, counted, traced once.
  R.TransactionDone({}, T0 + 2s);
  EXPECT_EQ(R.Counters().TimeOuts, 1u);
  ASSERT_EQ(Settled.size(), 1u);
  EXPECT_EQ(Settled[0].Outcome, TOutcome::NoReply);
  // Settling reports the query through the callback and does not put it back into the cleared
  // list.
  EXPECT_EQ(R.Frames().Size(), 0u);

  // Frames after it number on, and are found by their numbers.
  R.FrameSent(Query, T0 + 3s, {});
  R.FrameReceived(Reply, T0 + 3s + 2ms, {});
  ASSERT_EQ(R.Frames().Size(), 2u);
  // The first exchange took numbers 1 and 2 and the query in flight 3, so the clear does not
  // restart the count and the new frames are 4 and 5.
  EXPECT_EQ(R.Frames().At(0).Sequence, 4u);
  const diag::TFrameRing& Ring = R.Frames();
  ASSERT_NE(Ring.Find(5), nullptr);
  EXPECT_EQ(Ring.Find(5)->Outcome, TOutcome::Valid);
  EXPECT_EQ(Ring.Find(4)->Outcome, TOutcome::Answered);
  // Number 2 was cleared and 6 is not given out yet. Both give null, so a caller holding an old
  // number has to check before using the result.
  EXPECT_EQ(Ring.Find(2), nullptr);
  EXPECT_EQ(Ring.Find(6), nullptr);
}

}  // namespace
