// Change tracking and the upload against the fake controller, on the virtual clock.
#include <gtest/gtest.h>

#include "params/register_map.h"
#include "params_fixture.h"

using namespace paramstest;
using TFault = TFakeController::TFault;

namespace {

// Adding 1000 gives a different value even if the sum wraps at 16 bits. The result depends on the
// word alone, so a test can call this again for the expected value instead of storing it.
std::uint16_t Changed(int Word) {
  return static_cast<std::uint16_t>(plant::Parameter(Word) + 1000);
}

class Upload : public ParamsFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Download());
    // Leaves the requests of connecting and downloading out of what the tests compare.
    From = Controller->QueryCount();
  }
  void Change(std::initializer_list<int> Words) {
    for (int W : Words) Form->Image.Parametro[W] = Changed(W);
  }
  // One tick, the upload button if it is offered, and the chain to its end.
  std::vector<std::string> TickAndUpload() {
    Tick();
    // Clicks the write cycle directly, not the upload that makes a copy and reads back, so the
    // expected lists hold only writes. As the click depends on the button, an upload that is not
    // offered gives an empty list.
    if (Form->Model["Image2"].Enabled) Form->WriteCycle.Image2Click();
    EXPECT_TRUE(Settle());
    auto Sent = Describe(QueriesFrom(From));
    // Moved on only after the requests were collected, so that each call returns just its own.
    From = Controller->QueryCount();
    return Sent;
  }
  std::size_t From = 0;
};

// A write reads as function, first register and number of registers. "16 5055 50" is Modbus
// function 16 over registers 5055 to 5104, which hold words 55 to 104.
struct TBlockCase {
  std::vector<int> Words;
  std::vector<std::string> Writes;
  bool Flags[3];  // savepar1..3 after the tick
};
// Test names show the words changed, not a dump of the case's bytes.
std::string CaseName(const TBlockCase& C) {
  // Words 5 and 130 give "Words_5_130". Two cases with the same words would get the same name,
  // which Google Test refuses.
  std::string S = "Words";
  for (int W : C.Words) S += "_" + std::to_string(W);
  return S;
}
void PrintTo(const TBlockCase& C, std::ostream* Os) {
  *Os << CaseName(C);
}

class Blocks : public Upload, public testing::WithParamInterface<TBlockCase> {};

}  // namespace

// Word W lives in register 5000 + W, and the blocks cover words 1 to 54, 55 to 104 and 105 to 139.
// One changed word sends its whole block: word 60 alone gives "16 5055 50".
TEST_P(Blocks, OnlyTheChangedBlocksAreWrittenInOrder) {
  const auto& C = GetParam();
  for (int W : C.Words) Form->Image.Parametro[W] = Changed(W);
  Tick();
  EXPECT_EQ(Form->WriteCycle.savepar1, C.Flags[0]);
  EXPECT_EQ(Form->WriteCycle.savepar2, C.Flags[1]);
  EXPECT_EQ(Form->WriteCycle.savepar3, C.Flags[2]);
  EXPECT_EQ(Form->Model["Image2"].Enabled, !C.Writes.empty());
  EXPECT_EQ(TickAndUpload(), C.Writes);
  for (int W : C.Words) {
    // Word 140 lies in no block, so its change never reaches the controller.
    if (W <= 139) {
      EXPECT_EQ(Controller->Get(static_cast<std::uint16_t>(5000 + W)), Changed(W)) << W;
    }
  }
  Tick();
  EXPECT_FALSE(Form->Model["Image2"].Enabled) << "the confirmations refreshed the shadow";
  // Stops at 139 for the same reason: in the case of word 140 the image and the shadow still
  // differ there.
  for (int K = 1; K <= 139; ++K) ASSERT_EQ(Form->Image.oldPar[K], Form->Image.Parametro[K]) << K;
}

// The words at the edges, 1, 54, 55, 104, 105 and 139, pin down where each block begins and ends.
INSTANTIATE_TEST_SUITE_P(
    Words, Blocks,
    testing::Values(
        TBlockCase{{60}, {"16 5055 50"}, {false, true, false}},
        TBlockCase{{5, 130}, {"16 5001 54", "16 5105 35"}, {true, false, true}},
        TBlockCase{{130}, {"16 5105 35"}, {false, false, true}},
        TBlockCase{{54}, {"16 5001 54"}, {true, false, false}},
        TBlockCase{{55, 104}, {"16 5055 50"}, {false, true, false}},
        TBlockCase{{1, 105, 139}, {"16 5001 54", "16 5105 35"}, {true, false, true}},
        TBlockCase{{1, 60, 139}, {"16 5001 54", "16 5055 50", "16 5105 35"}, {true, true, true}},
        TBlockCase{{140}, {}, {false, false, false}}),
    [](const auto& Info) { return CaseName(Info.param); });

namespace {
class FailedWrite : public Upload, public testing::WithParamInterface<TFault> {};
const char* FaultName(TFault F) {
  return F == TFault::Silent ? "Silent" : "Exception";
}
}  // namespace

// Found by argument lookup in the fault's own namespace: messages name the fault.
namespace paramstest {
static void PrintTo(TFault F, std::ostream* Os) {
  *Os << FaultName(F);
}
}  // namespace paramstest

// The fault is set for one write only, so the second upload gets through. Block 2 waits for the
// confirmation of block 1, which is why the first upload sends one request and register 5060 keeps
// its old value.
TEST_P(FailedWrite, OfBlockOneIsOfferedAgainOnTheNextTick) {
  Change({5, 60});
  Controller->Fail(16, 5001, GetParam(), 1);
  EXPECT_EQ(TickAndUpload(), (std::vector<std::string>{"16 5001 54"})) << "the chain stops";
  EXPECT_EQ(Controller->Get(5060), plant::Parameter(60));
  Tick();
  EXPECT_TRUE(Form->WriteCycle.savepar1);
  EXPECT_TRUE(Form->WriteCycle.savepar2);
  EXPECT_TRUE(Form->Model["Image2"].Enabled);
  EXPECT_EQ(TickAndUpload(), (std::vector<std::string>{"16 5001 54", "16 5055 50"}));
  EXPECT_EQ(Controller->Get(5005), Changed(5));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, FailedWrite, testing::Values(TFault::Silent, TFault::Exception),
                         [](const auto& Info) { return FaultName(Info.param); });

// Word 5 has changed, so only the differing variant can keep the button disabled. The direct click
// shows that the write cycle checks this as well and does not rely on the button.
TEST_F(Upload, ASetOfAnotherVariantIsNeverOffered) {
  Change({5});
  Form->Ident.moduloAberto = plant::Variant + 1;
  EXPECT_EQ(TickAndUpload(), std::vector<std::string>{});
  EXPECT_FALSE(Form->Model["Image2"].Enabled);
  Form->WriteCycle.Image2Click();  // even a click that reached it anyway
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(QueriesFrom(From).empty());
}

// The table goes out as 17 values, with the count in the last, index 16; a ferCount of 5 is sent
// as 4. Block 3 is confirmed before the table fails, so the second upload carries the table alone.
TEST_F(Upload, TheHolidayTableGoesLastWithItsCountAndAFailedWriteIsOfferedAgain) {
  Change({130});
  Form->Image.feriado[3] = 12 * 32 + 25;
  Form->Image.ferCount = 5;
  Controller->Fail(16, 14080, TFault::Silent, 1);
  EXPECT_EQ(TickAndUpload(), (std::vector<std::string>{"16 5105 35", "16 14080 17"}));
  const auto Sent = Controller->Queries().back();
  EXPECT_EQ(Sent.Values[3], 12 * 32 + 25);
  EXPECT_EQ(Sent.Values[16], 4) << "the number of holidays";
  EXPECT_NE(Form->Image.oldFer[3], 12 * 32 + 25) << "nothing confirmed the table";
  EXPECT_EQ(TickAndUpload(), (std::vector<std::string>{"16 14080 17"}))
      << "the failed holiday write is offered again";
  EXPECT_EQ(Controller->Get(14080 + 3), 12 * 32 + 25);
  EXPECT_EQ(Controller->Get(14080 + 16), 4);
  EXPECT_EQ(Form->Image.oldFer, Form->Image.feriado);
  Tick();
  EXPECT_FALSE(Form->WriteCycle.saveFeriado);
  EXPECT_FALSE(Form->Model["Image2"].Enabled);
}

// A clock write has no follow-up: its confirmation must not pass for a parameter block's.
TEST_F(Upload, AnUntaggedWriteNeverConfirmsABlock) {
  // Block 1 is the last block confirmed before the untagged write. If that write's confirmation
  // were taken for block 1 again, the shadow would pick up the unsent word 6 and the change would
  // no longer be offered.
  Change({5});
  EXPECT_EQ(TickAndUpload(), (std::vector<std::string>{"16 5001 54"}));
  Form->Image.Parametro[6] = 4321;  // changed after the upload, not sent
  Form->WriteCycle.WriteUntagged(12039, {1, 2, 3});
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Form->WriteCycle.writeFrom, params::tag::Neutral);
  Tick();
  EXPECT_TRUE(Form->WriteCycle.savepar1);
  EXPECT_TRUE(Form->Model["Image2"].Enabled);
}

TEST_F(Upload, EachConfirmationActsForItsOwnWrite) {
  Change({5});
  Tick();
  // Matches only the write to 5001, so the clock write to 12039 is still confirmed. That
  // confirmation must not refresh the shadow of block 1, whose own write gets no answer.
  Controller->Fail(16, 5001, TFault::Silent, 1);
  // The clock write goes out first and is confirmed while block 1's write is on its way.
  Form->WriteCycle.WriteUntagged(12039, {1, 2, 3});
  Form->WriteCycle.Image2Click();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Form->Image.oldPar[5], plant::Parameter(5)) << "block 1 was never confirmed";
  Tick();
  EXPECT_TRUE(Form->WriteCycle.savepar1);
}

TEST_F(Upload, ACurveConfirmationReadsTheCurveBack) {
  modbus::TRegValues Curve(25);
  for (int K = 0; K < 25; ++K) Curve[K] = static_cast<std::uint16_t>(9000 - K);
  // Shown first, so that the check below can see the confirmation hide it.
  Form->Model["okSensor"].Visible = true;
  // The last two arguments are the start and length of the read that follows the confirmation.
  // Register 4025 lands at index 25 of anCurve, so index 0 must keep its downloaded value.
  Form->WriteCycle.Write(params::tag::Curve, 4025, Curve, 4025, 25);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Describe(QueriesFrom(From)), (std::vector<std::string>{"16 4025 25", "3 4025 25"}));
  EXPECT_FALSE(Form->Model["okSensor"].Visible);
  EXPECT_TRUE(Form->ReadCycle.sendingCurve);
  for (int K = 0; K < 25; ++K) ASSERT_EQ(Form->Image.anCurve[25 + K], Curve[K]) << K;
  EXPECT_EQ(Form->Image.anCurve[0], plant::Curve(0));
  // Still the one download from SetUp: reading back a curve does not count as a full cycle.
  EXPECT_EQ(Form->ReadCycle.Cycles, 1u);
}

TEST_F(Upload, CalibrationConfirmationsLightTheirLamps) {
  // A read length of 0 asks for no read-back. Each tag lights its own lamp, so ledA must stay
  // unlit until the currents are confirmed.
  Form->WriteCycle.Write(params::tag::ReferenceVoltages, 6001, {2200, 2201, 2202}, 0, 0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Form->Model["ledV"].Fill, 0xFF1E801Eu);
  EXPECT_EQ(Form->Model["ledA"].Fill, 0xFFE0E0E0u);
  Form->WriteCycle.Write(params::tag::ReferenceCurrents, 6007, {50, 51, 52}, 0, 0);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Form->Model["ledA"].Fill, 0xFF1E801Eu);
}

// Words no page shows go through a read, a save, an open and an upload unchanged.
TEST_F(Upload, UninterpretedWordsSurviveTheRoundTrip) {
  // All of these lie in blocks 2 and 3, so the upload at the end must leave block 1 alone.
  std::vector<int> Words = {62, 68, 72, 88, 89, 90, 116, 117, 118, 135, 136, 137, 138, 139};
  for (int W = 94; W <= 113; ++W) Words.push_back(W);
  // The largest value is 40139, which fits in 16 bits, and each word gets its own, so swapped
  // words would show.
  auto Original = [](int W) { return static_cast<std::uint16_t>(40000 + W); };
  for (int W : Words) Controller->Set(static_cast<std::uint16_t>(5000 + W), {Original(W)});
  ASSERT_TRUE(Download());
  Platform.Answers.push_back(Folder / "kept");
  Form->Files.salvarClick();

  // Overwrites the words in the controller and downloads them, so the image and the shadow both
  // hold 1. Only the opened file can then bring the original values back, and with no unsent edits
  // the open has nothing to ask.
  for (int W : Words) Controller->Set(static_cast<std::uint16_t>(5000 + W), {1});
  ASSERT_TRUE(Download());
  Platform.Answers.push_back(Folder / "kept.par");
  Form->Files.abrirClick({});
  // Skips the reads of the two downloads above, so only the upload's writes are compared.
  From = Controller->QueryCount();
  EXPECT_EQ(TickAndUpload(), (std::vector<std::string>{"16 5055 50", "16 5105 35"}));
  for (int W : Words)
    EXPECT_EQ(Controller->Get(static_cast<std::uint16_t>(5000 + W)), Original(W)) << W;
  EXPECT_EQ(Controller->Get(5001), plant::Parameter(1));
}
