// The live panel: status replies, the hour meter, gauges, lamps, keys and the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "app/controller_registers.h"
#include "monitor/trend.h"
#include "params_fixture.h"
#include "suite/click_handlers.h"

using namespace paramstest;
using namespace std::chrono_literals;

namespace {

// Most tests hand replies straight to the form and then let the loop's time advance so that its
// timers tick. Those that check traffic connect to the fake controller first and use Settle before
// they look at the outcome.
class Status : public ParamsFixture {
 protected:
  app::TControl& operator[](const std::string& Name) { return Form->Model[Name]; }
  // A status reply: the block's first register, then Registro[0..] as given.
  void Reply(std::vector<std::uint16_t> Registro, std::size_t Count = 72) {
    // Registro[I] travels at Values[I + 1], because the block's first register is not part of
    // Registro. Count limits what is carried: five words with a Count of 4 deliver only the first
    // three, and a Count of 0 or 1 delivers none.
    modbus::TRegValues Values(Count, 0);
    for (std::size_t I = 0; I < Registro.size() && I + 1 < Count; ++I) Values[I + 1] = Registro[I];
    Form->Status.StatusReply(reg::LiveStatus, static_cast<std::uint16_t>(Count), Values);
  }
  // Builds a full set of 71 words, which with the unused first register makes the 72 of a whole
  // reply. Keys are Registro indexes from 0 to 70. Words not named are sent as zero, so they
  // overwrite earlier readings.
  std::vector<std::uint16_t> Words(std::initializer_list<std::pair<int, std::uint16_t>> Set) {
    std::vector<std::uint16_t> R(71, 0);
    for (auto [K, V] : Set) R[static_cast<std::size_t>(K)] = V;
    return R;
  }
  // Column digits read back from their strips.
  std::string Meter() {
    std::string Digits;
    // A strip moves up by 27.6 for each glyph, so -27.6 shows glyph 1 and -276 shows glyph 10, the
    // 0 that follows the 9. Rounding absorbs small errors in the position.
    for (const char* C : monitor::THourMeter::Names) {
      const long Glyph = std::lround(-Form->Model[C].Y / 27.6);
      // The minutes-tens strip reads 0123450000: past 5 its glyphs are zeros.
      const bool MinutesTens = std::string(C) == "col_dd";
      Digits += static_cast<char>('0' + (MinutesTens && Glyph > 5 ? 0 : Glyph % 10));
    }
    return Digits.substr(0, 5) + ":" + Digits.substr(5);
  }
};

}  // namespace

TEST_F(Status, AShortReplyFillsOnlyTheWordsItBrings) {
  Form->Image.Registro.fill(7);
  Reply({1, 2, 3, 4, 5}, 4);  // the unused first register and three words
  EXPECT_EQ(Form->Image.Registro[0], 1);
  EXPECT_EQ(Form->Image.Registro[2], 3);
  EXPECT_EQ(Form->Image.Registro[3], 7) << "words the reply did not bring keep their values";
  // An empty reply and one with only the unused register bring no word, and must leave the image
  // as it was.
  Reply({}, 0);
  Reply({}, 1);
  EXPECT_EQ(Form->Image.Registro[0], 1);
}

TEST_F(Status, MeasurementsPerModel) {
  struct TCase {
    std::uint16_t Model;
    std::vector<std::pair<const char*, const char*>> Cells;  // cell, text ("" hidden)
    double Picture;
  };
  // Raw words carry no decimal point: 2205 is shown as 220,5 and 600 as 60,0Hz, both in tenths,
  // while the power factor 93 is in hundredths and reads 0,93.
  const auto R = Words({{10, 2205},
                        {13, 600},
                        {14, 2211},
                        {15, 2199},
                        {17, 601},
                        {18, 125},
                        {61, 93},
                        {62, 100},
                        {63, 5},
                        {42, 1270}});
  const TCase Cases[] = {
      {0x6807,
       {{"stRedeFF1", "220,5"},
        {"stRedeHz1", "60,0Hz"},
        {"stGerHz1", "60,1Hz"},
        {"stRedeFN1", "127,0"},
        {"stCargaA1", "12,5"},
        {"stFP1", "0,93"}},
       0},
      {0x6803,
       {{"stRedeFF1", ""},
        {"stGerFF2", "219,9"},
        {"stFP1", "0,93"},
        {"stFP2", "1,00"},
        {"stFP3", "0,05"}},
       -124},
      {0x6805,
       {{"stGerFF1", "221,1"}, {"stGerFF2", ""}, {"stRedeHz1", "60,0Hz"}, {"stkW1", ""}},
       -62},
  };
  // The same form goes through all the models, so each pass must also hide the cells the model
  // before it had shown: stRedeFF1 is visible for 0x6807 and gone for 0x6803. The model is set
  // before the reply, as the reply is laid out by it.
  for (const auto& C : Cases) {
    Form->Ident.Hold[0] = C.Model;
    Reply(R);
    for (auto [Cell, Text] : C.Cells) {
      EXPECT_EQ((*this)[Cell].Visible, *Text != '\0') << C.Model << " " << Cell;
      // The text of a hidden cell is not checked; it may still hold an old reading.
      if (*Text) {
        EXPECT_EQ((*this)[Cell].Text, Text) << C.Model << " " << Cell;
      }
    }
    EXPECT_EQ((*this)["Image11"].Y, C.Picture);
    EXPECT_EQ((*this)["Tabcontrol1"].ActivePage, "TabItem2");
  }
  EXPECT_FALSE((*this)["stRedeFN"].Visible) << "TorvanB has no phase-to-neutral row left over";
}

TEST_F(Status, HourMeterJumpsOrRolls) {
  struct TCase {
    // The two halves of a 32-bit count of seconds. High 1 and Low 0 make 65536 seconds, which is
    // 18 hours and 12 minutes with 16 seconds left over.
    std::uint16_t High, Low;
    const char* Shown;
    bool Rolls;
  };
  // The order of the cases is part of the test, since each is compared with the minute shown
  // before it. The columns roll only when the count grows by exactly one minute: 3600 to 3660 goes
  // from minute 60 to 61 and rolls, 3660 to 3780 goes from 61 to 63 and jumps.
  const TCase Cases[] = {
      {0, 59, "00000:00", false},   {0, 3600, "00001:00", false}, {0, 3660, "00001:01", true},
      {0, 3780, "00001:03", false}, {1, 0, "00018:12", false},    {0, 35940, "00009:59", false},
      {0, 36000, "00010:00", true},
  };
  for (const auto& C : Cases) {
    Reply({C.High, C.Low});
    EXPECT_EQ(Form->Timers.Timer6.Enabled(), C.Rolls) << C.Shown;
    // 525 ms is long enough for a roll to end, so Meter reads columns at rest.
    Loop.Advance(25ms * 21);
    EXPECT_EQ(Meter(), C.Shown);
  }
  // After the roll from 9:59 to 10:00 the columns stand on their new glyphs exactly.
  EXPECT_DOUBLE_EQ((*this)["col_d"].Y, -27.6);
  EXPECT_DOUBLE_EQ((*this)["col_uu"].Y, -276.0) << "units rolled onto the trailing 0";
  // Minute 601 follows 600, so this rolls too. The units column stands at glyph 10 and has to
  // reach glyph 1, which works only if it is first put back to glyph 0.
  Reply({0, 36060});
  Loop.Advance(25ms * 21);
  EXPECT_EQ(Meter(), "00010:01") << "a column left on its trailing glyph starts from the top";
}

TEST_F(Status, GaugesMoveThreeDegreesATickAndFlagSensorErrors) {
  // Word 26 is the speed, 27 the temperature, 28 the pressure, 29 the level and 32 the battery.
  // The temperature of 121 is one above the highest value accepted; 120 is taken further down.
  Reply(Words({{26, 1200}, {27, 121}, {28, 450}, {29, 50}, {32, 126}}));
  Loop.Advance(20ms);
  EXPECT_DOUBLE_EQ((*this)["grpm"].EndAngle, 3);
  // The number follows the needle and not the word. 1200 stands at 135 degrees, so 3 degrees are
  // 1200 * 3 / 135 = 26.7, shown as 27.
  EXPECT_EQ((*this)["nrpm"].Text, "27");
  EXPECT_EQ((*this)["ntemp"].Text, "Erro");
  EXPECT_EQ((*this)["ntemp"].TextColor, 0xFFFE0101u);
  // The speed needle needs 135 / 3 = 45 ticks, so 60 more bring it to rest.
  Loop.Advance(20ms * 60);
  EXPECT_EQ((*this)["nrpm"].Text, "1200");
  EXPECT_EQ((*this)["nbat"].Text, "12,6");
  EXPECT_EQ((*this)["npres"].Text, "4,50");
  EXPECT_EQ((*this)["nlevel"].Text, "50");
  EXPECT_DOUBLE_EQ((*this)["gtemp"].EndAngle, 0);

  // Pressure has its own limit: 1201 is an error, while 1200 would be the full 270 degrees. The
  // temperature is now valid and starts to climb from 0.
  Reply(Words({{26, 1200}, {27, 120}, {28, 1201}, {29, 50}, {32, 126}}));
  Loop.Advance(20ms);
  EXPECT_EQ((*this)["npres"].Text, "Erro");
  EXPECT_DOUBLE_EQ((*this)["gpres"].EndAngle, 0);
  // 270 degrees take 90 ticks.
  Loop.Advance(20ms * 100);
  EXPECT_EQ((*this)["ntemp"].Text, "120");
  EXPECT_EQ((*this)["ntemp"].TextColor, 0xFF5B9A9Bu);
  EXPECT_DOUBLE_EQ((*this)["gtemp"].EndAngle, 270);
  // After a single tick the pressure arc is back at 101.25 degrees, that is 450 * 270 / 1200. The
  // error had only blanked the arc and kept the needle's position. The speed has taken its first
  // step down, from 135 to 132.
  Reply(Words({{26, 0}, {28, 450}}));
  Loop.Advance(20ms);
  EXPECT_NEAR((*this)["gpres"].EndAngle, 101.25, 1e-4) << "the needle resumes where it stood";
  EXPECT_NEAR((*this)["grpm"].EndAngle, 132, 1e-4);
}

TEST_F(Status, LampsFollowTheirBitsAndManualOffersTheManualKeys) {
  // Sends the lamp bits in word 6, then gives the lamp timer one tick, because the colours are
  // checked after a tick and not straight after the reply.
  auto Lamps = [&](std::uint16_t Bits) {
    Reply(Words({{6, Bits}}));
    Loop.Advance(250ms);
  };
  // The names run from the lowest set bit up: 0 is AUTO, 3 and 4 the switches, 14 the busbar.
  Lamps(0b0100'0000'0001'1001);  // AUTO, mains switch, generator switch, busbar
  EXPECT_EQ((*this)["ledAuto"].Fill, monitor::TLamps::Green);
  EXPECT_EQ((*this)["ledMan"].Fill, 0u);
  EXPECT_EQ((*this)["ligaRede"].Y, 15);
  EXPECT_EQ((*this)["Rac"].Fill, monitor::TLamps::Green);
  EXPECT_EQ((*this)["ledBar"].Fill, monitor::TLamps::Green);
  EXPECT_EQ((*this)["Mot"].Fill, monitor::TLamps::White);
  EXPECT_EQ((*this)["rok"].Fill, 0u);
  EXPECT_FALSE((*this)["btPt"].Enabled);
  EXPECT_TRUE((*this)["RoundRect9"].Enabled);

  Lamps(0b0000'1000'1100'0010);  // MANUAL, red blinking, engine blinking, mains blinking
  EXPECT_EQ((*this)["ledMan"].Fill, monitor::TLamps::Red);
  EXPECT_TRUE((*this)["btPt"].Enabled);
  EXPECT_TRUE((*this)["btDR"].Enabled);
  EXPECT_EQ((*this)["ligaRede"].Y, 10);
  // The colours are compared with each other and not with fixed values, so the test does not
  // depend on which half of the blink comes first. One tick changes them and a second brings them
  // back, a period of 500 ms.
  const auto Red = (*this)["ledRed"].Fill, Mot = (*this)["Mot"].Fill;
  Loop.Advance(250ms);
  EXPECT_NE((*this)["ledRed"].Fill, Red) << "blinks";
  EXPECT_NE((*this)["Mot"].Fill, Mot);
  Loop.Advance(250ms);
  EXPECT_EQ((*this)["ledRed"].Fill, Red);
  // Bits left out of a reply switch their lamps off, so the red lamp that was blinking ends with
  // no fill.
  Lamps(0b0001'0100'0000'0000);  // generator and mains steady
  EXPECT_EQ((*this)["Gok"].Fill, monitor::TLamps::Green);
  EXPECT_EQ((*this)["rok"].Fill, monitor::TLamps::Green);
  EXPECT_EQ((*this)["ledRed"].Fill, 0u);
}

TEST_F(Status, KeysWriteTheirCodesAndManualOnesNeedManual) {
  ASSERT_TRUE(Connect());
  // Taken after Connect, so the list at the end holds only what the keys sent.
  const auto From = Controller->QueryCount();
  auto& Keys = Form->Keys;
  // Pressing and releasing change only the look of the button. The write comes from Click, as the
  // two queries at the end show.
  Keys.MouseDown("btRst");
  EXPECT_EQ((*this)["btRst"].Fill, 0u);
  EXPECT_EQ((*this)["btRst"].TextColor, monitor::TRemoteKeys::Black);
  Keys.MouseUp("btRst");
  EXPECT_EQ((*this)["btRst"].Fill, monitor::TRemoteKeys::Black);
  EXPECT_TRUE(Keys.Click("btRst"));
  EXPECT_FALSE(Keys.Click("btPt")) << "START needs MANUAL";
  Reply(Words({{6, 0b10}}));
  Loop.Advance(250ms);
  EXPECT_TRUE(Keys.Click("btPt"));
  ASSERT_TRUE(Settle());
  // Function 6 writes a single register: RESET sends 4 and START sends 5 to the same one. The
  // START refused before MANUAL left no query behind.
  EXPECT_EQ(Describe(QueriesFrom(From)), (std::vector<std::string>{"6 19108 4", "6 19108 5"}));
}

TEST_F(Status, FinishedJobsAreToldOnceTheControllerTookThem) {
  ASSERT_TRUE(Connect());
  struct TCase {
    const char* Job;
    std::function<void()> Run;
    std::uint8_t Function;
    std::uint16_t Register;
    std::string Said;
  };
  // Each row names the function and register its job writes, so that the fault hits that write: 6
  // for a single register, 16 for the clock's block. Run is called twice for each job.
  const std::vector<TCase> Cases = {
      {"key", [&] { suite::PressRemoteKey(*Form, "btRst"); }, 6, reg::RemoteKey,
       "Tecla RESET enviada ao controlador"},
      {"clock", [&] { Form->Clock.sendRelogio(3); }, 16, reg::Clock,
       "Relógio do controlador acertado: 10:59:30 de 03/10/22"},
      {"maintenance", [&] { Form->Maintenance.Button4Click(); }, 6, reg::RemoteKey,
       "Manutenção confirmada no controlador"},
      {"maintenance, advanced page", [&] { Form->Settings.MaintenanceDone(); }, 6, reg::RemoteKey,
       "Manutenção confirmada no controlador"},
  };
  for (const TCase& C : Cases) {
    // Refused: told as refused, never as done.
    Controller->Fail(C.Function, C.Register, TFakeController::TFault::Exception, 1);
    // The fault is set for one request only. This run uses it up and the next one gets through.
    C.Run();
    ASSERT_TRUE(Settle()) << C.Job;
    // Only part of the text is checked here; the success message is compared whole, so a refused
    // job cannot pass as a finished one.
    EXPECT_NE(Form->StatusLine.Text().find("recusou"), std::string::npos) << C.Job;
    // Taken: told.
    C.Run();
    ASSERT_TRUE(Settle()) << C.Job;
    EXPECT_EQ(Form->StatusLine.Text(), C.Said) << C.Job;
  }
}

TEST_F(Status, StartAndStopAreSentOnlyWhenConfirmed) {
  ASSERT_TRUE(Connect());
  Reply(Words({{6, 0b10}}));  // MANUAL: START and STOP offered
  Loop.Advance(250ms);
  for (const char* Key : {"btPt", "btPr"}) {
    // Counted anew for each key, so the one write of a confirmed START is not taken for STOP's.
    const auto From = Controller->QueryCount();
    // Sets the answer the next question will get; it is set again before each press.
    Platform.Yes = {false};
    suite::PressRemoteKey(*Form, Key);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Controller->QueryCount(), From) << Key << ": cancelled, nothing sent";
    ASSERT_FALSE(Platform.Questions.empty());
    EXPECT_NE(Platform.Questions.back().find("motor"), std::string::npos);
    Platform.Yes = {true};
    suite::PressRemoteKey(*Form, Key);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(Controller->QueryCount(), From + 1) << Key;
  }
  // RESET is judged by the number of questions, which must not grow.
  const auto Asked = Platform.Questions.size();
  suite::PressRemoteKey(*Form, "btRst");
  EXPECT_EQ(Platform.Questions.size(), Asked) << "other keys go at once";
}

TEST_F(Status, PollWaitsForTheLastOneAndIsRefusedWithUnsentChanges) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  // After the download the form and the controller agree, so a single changed parameter counts as
  // unsent. Tick lets the form notice it, and Image2 becomes enabled.
  Form->Image.Parametro[5] += 1;
  Tick();
  ASSERT_TRUE((*this)["Image2"].Enabled);
  Form->Status.Image4Click();
  EXPECT_FALSE(Form->Timers.Timer7.Enabled()) << "changes wait to be sent";
  // Putting the old value back is enough: what counts is the difference from the controller and
  // not that something was edited.
  Form->Image.Parametro[5] -= 1;
  Tick();
  Form->Status.Image4Click();
  ASSERT_TRUE(Form->Timers.Timer7.Enabled());

  Controller->Fail(3, reg::LiveStatus, TFakeController::TFault::Silent);
  // Polls are counted from here, so earlier requests do not matter. The five ticks run with no
  // turn of the loop between them, so the first poll is still open at each of the others.
  const auto Issued = Form->Requests.Issued();
  // Ticks that come before the poll's outcome reached the window add nothing to the queue.
  for (int I = 0; I < 5; ++I) Form->Status.Timer7Timer();
  EXPECT_EQ(Form->Requests.Issued() - Issued, 1u) << "no pile of polls behind a silent controller";
  // Settle lets the silent request run out and its failure reach the form, which frees the way for
  // the next poll.
  ASSERT_TRUE(Settle());
  Form->Status.Timer7Timer();
  EXPECT_EQ(Form->Requests.Issued() - Issued, 2u) << "the next poll goes once the last one failed";
}

TEST_F(Status, StatusPageShowsTheControllersValuesThroughThePoll) {
  // 14000 is the unused first register, so each value belongs to the word one lower: 7200 is
  // Registro[1], the low half of the hour meter, 0b1 is word 6, and 2205 is word 10.
  Controller->Set(14000, {0, 0, 7200, 0, 0, 0, 0, 0b1, 0, 0, 0, 2205});
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  Form->Status.Image4Click();
  // One second brings exactly one poll, as the count of replies confirms.
  Loop.Advance(1000ms);
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Form->Status.Replies, 1u);
  EXPECT_EQ((*this)["stRedeFF1"].Text, "220,5");
  EXPECT_EQ(Meter(), "00002:00");
}

TEST(ClockTime, OnlyRealMomentsAreTaken) {
  struct TCase {
    const char* Text;
    bool Real;
  };
  // The accepted years are 2000 to 2099, which fits the two-digit year sent to the controller. The
  // form is strict: a one-digit month, a missing time, a leading blank or a trailing letter is
  // refused, and the day must exist in that month and year.
  for (const TCase& C : {TCase{"2024-02-29 23:59:59", true}, TCase{"2000-01-01 00:00:00", true},
                         TCase{"2099-12-31 23:59:59", true}, TCase{"2025-02-29 00:00:00", false},
                         TCase{"2026-02-30 12:00:00", false}, TCase{"2026-04-31 10:00:00", false},
                         TCase{"2026-13-01 00:00:00", false}, TCase{"2026-03-15 24:00:00", false},
                         TCase{"1999-12-31 23:59:59", false}, TCase{"2026-1-05 00:00:00", false},
                         TCase{"2026-02-30", false}, TCase{" 2026-01-05 00:00:00", false},
                         TCase{"2026-01-05 00:00:00x", false}}) {
    EXPECT_EQ(monitor::ParseClockTime(C.Text).has_value(), C.Real) << C.Text;
  }
  const auto T = monitor::ParseClockTime("2024-02-29 23:58:07");
  ASSERT_TRUE(T);
  EXPECT_EQ(monitor::ClockText(*T), "23:58:07    29/02/24");
}

TEST_F(Status, ClockWordsAndTheTestTime) {
  // The fields are hour, minute, second, day, month and year. The words pair them as month and
  // day, hour and year, second and minute, the first in the high byte: 3 * 256 + 15 = 783.
  const auto W = monitor::ClockWords({14, 7, 33, 15, 3, 24});
  EXPECT_EQ(W[0], 3 * 256 + 15);
  EXPECT_EQ(W[1], 14 * 256 + 24);
  EXPECT_EQ(W[2], 33 * 256 + 7);
  EXPECT_EQ(monitor::ClockText({9, 5, 0, 1, 12, 26}), "09:05:00    01/12/26");
  ASSERT_TRUE(Connect());
  const auto From = Controller->QueryCount();
  EXPECT_TRUE(Form->Clock.sendRelogio(3));
  ASSERT_TRUE(Settle());
  // The same packing for 10:59:30 on 03/10/22. All three words go in one write, so the controller
  // never gets a new date with an old time.
  EXPECT_EQ(Controller->Get(12039), 10 * 256 + 3);
  EXPECT_EQ(Controller->Get(12040), 10 * 256 + 22);
  EXPECT_EQ(Controller->Get(12041), 30 * 256 + 59);
  EXPECT_EQ(Describe(QueriesFrom(From)), (std::vector<std::string>{"16 12039 3"}));
}

TEST(Trend, KeepsTenMinutesOfSamples) {
  monitor::TTrend T;
  params::TParameterImage::TWords R{};
  R[10] = 2205;
  R[18] = 125;
  using std::chrono::seconds;
  // At 600 seconds the sample from 0 is exactly ten minutes old and still kept; one second more
  // removes it.
  for (int S : {0, 300, 600}) T.Add(seconds(S), R, plant::Model);
  EXPECT_EQ(T.Samples().size(), 3u);
  T.Add(seconds(601), R, plant::Model);
  ASSERT_EQ(T.Samples().size(), 3u) << "the sample of ten minutes and one second ago is gone";
  EXPECT_EQ(T.Samples().front().At, seconds(300));
  EXPECT_EQ(T.Samples().back().MainsVolts, 2205);
  EXPECT_EQ(T.Samples().back().LoadAmps, 125);
  // 5 is earlier than the last sample's 601, so the old samples are dropped and only this one
  // stays.
  T.Add(seconds(5), R, plant::Model);
  EXPECT_EQ(T.Samples().size(), 1u) << "a clock that went back starts afresh";
  // Changes counts the five calls of Add and is not lowered when samples go.
  EXPECT_EQ(T.Changes(), 5u);
}

// The plot shows what the model's measurement table shows and nothing else: a TorvanF has no
// mains readings, a model whose measurements are not shown has none at all.
TEST(Trend, HoldsOnlyTheMeasurementsTheModelShows) {
  params::TParameterImage::TWords R{};
  R[10] = 2205;  // mains phase 1
  R[13] = 600;   // mains frequency
  R[14] = 2198;  // generator phase 1
  R[17] = 601;   // generator frequency
  R[18] = 125;   // load phase 1
  using V = monitor::TTrend::TValue;
  // An empty value means the model does not show that measurement, which is not the same as a
  // reading of 0. Every model gets the same words, so the differences come from the model alone.
  struct TCase {
    std::uint16_t Model;
    V MainsVolts, GeneratorVolts, MainsHertz, GeneratorHertz, LoadAmps;
  };
  const TCase Cases[] = {
      {0x6807, 2205, 2198, 600, 601, 125},                                             // TorvanC
      {0x6804, 2205, 2198, 600, 601, 125},                                             // TorvanD
      {0x6805, 2205, 2198, 600, 601, 125},                                             // TorvanB
      {0x6803, std::nullopt, 2198, std::nullopt, 601, 125},                            // TorvanF
      {0x6808, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},  // Halden
  };
  for (const auto& C : Cases) {
    // A new trend for each model, so the single sample belongs to it.
    monitor::TTrend T;
    T.Add(std::chrono::seconds(1), R, C.Model);
    ASSERT_EQ(T.Samples().size(), 1u);
    const auto& S = T.Samples().back();
    EXPECT_EQ(S.MainsVolts, C.MainsVolts) << std::hex << C.Model;
    EXPECT_EQ(S.GeneratorVolts, C.GeneratorVolts) << std::hex << C.Model;
    EXPECT_EQ(S.MainsHertz, C.MainsHertz) << std::hex << C.Model;
    EXPECT_EQ(S.GeneratorHertz, C.GeneratorHertz) << std::hex << C.Model;
    EXPECT_EQ(S.LoadAmps, C.LoadAmps) << std::hex << C.Model;
  }
}

// The needles and lamps tick only while something moves: once every needle stands on its
// word and no lamp blinks, their timers stop; the next reading starts them again, and a
// blinking lamp keeps its timer running.
TEST_F(Status, GaugeAndLampTicksStopWhenNothingMoves) {
  auto& T = Form->Timers;
  Reply(Words({{26, 600}, {6, 0b0000'0000'0000'0001}}));  // 67.5 degrees: 23 ticks
  // Three ticks are 9 of the 67.5 degrees.
  Loop.Advance(20ms * 3);
  EXPECT_TRUE(T.Timer8.Enabled()) << "the needle is still on its way";
  // One second is 50 needle ticks and four lamp ticks, enough for both timers to find nothing left
  // to do. A steady lamp does not keep its timer running.
  Loop.Advance(1s);
  EXPECT_FALSE(T.Timer8.Enabled());
  EXPECT_FALSE(T.timerLed.Enabled());
  EXPECT_EQ((*this)["nrpm"].Text, "600");
  EXPECT_EQ((*this)["ledAuto"].Fill, monitor::TLamps::Green);

  Reply(Words({{26, 0}, {6, 0b0000'0000'0100'0000}}));  // red blinking
  EXPECT_TRUE(T.Timer8.Enabled());
  EXPECT_TRUE(T.timerLed.Enabled());
  const auto Red = (*this)["ledRed"].Fill;
  // Two seconds also cover the needle's 23 ticks back to 0, so by the end only the lamp timer has
  // work.
  Loop.Advance(250ms * 8);
  EXPECT_TRUE(T.timerLed.Enabled()) << "a blinking lamp keeps its timer";
  EXPECT_FALSE(T.Timer8.Enabled());
  EXPECT_EQ((*this)["ledRed"].Fill, Red) << "eight ticks later the blink is in the same phase";
}
