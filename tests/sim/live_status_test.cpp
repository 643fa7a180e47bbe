// The remote keypad, the run sequence and the live status, on virtual time: the test moves
// the controller's clock, nothing sleeps.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "sim/controller.h"
#include "sim/live_status.h"

using namespace sim;
using namespace std::chrono_literals;

namespace {

using namespace sim::word;

// Each test gets its own controller and its own clock at zero, so no mode, key or hour carries
// over from one test to the next.
class Keypad : public testing::Test {
 protected:
  explicit Keypad(std::uint16_t Model = ModelTorvanC) : Ctl(MakeConfig(Model)) {}
  static TControllerConfig MakeConfig(std::uint16_t Model) {
    TControllerConfig C;
    C.Identity.ModelCode = Model;
    return C;
  }
  // A key that the present mode ignores is still accepted with Ok, as START in AUTO shows, so this
  // check catches a refused write, not a key without effect. The assertion leaves Press alone; the
  // calling test goes on after a failure.
  void Press(std::uint16_t Key) { ASSERT_EQ(Ctl.Write(19108, {Key}).Access, TAccess::Ok); }
  // Advance takes the absolute time, not a step, so Now adds up the waits: Wait(1s) and then
  // Wait(1100ms) advance the controller to 2100 ms.
  void Wait(std::chrono::milliseconds By) {
    Now += By;
    Ctl.Advance(Now);
  }
  std::vector<std::uint16_t> Status() { return Ctl.ReadHolding(14000, 72).Values; }
  // Counts seconds in two registers, the high word first: high 1 and low 2 mean 65538 s. Both
  // halves come from one read, so a carry between them cannot tear the value.
  std::uint32_t HourMeter() {
    const auto S = Status();
    return std::uint32_t{S[wHourHigh]} << 16 | S[wHourLow];
  }
  // Position is the slot after the newest record. Adding Size before taking 1 away keeps the index
  // in range at slot 0: with 100 slots, position 0 gives 99. The stamp's remainder modulo 60 is
  // the event code. Call it once something has been logged, as the record is dereferenced without
  // a check.
  std::uint8_t NewestEvent() const {
    const auto& L = Ctl.EventLog();
    const auto R = *L.Record((L.Position() + L.Size() - 1) % L.Size());
    return static_cast<std::uint8_t>((std::uint32_t{R[0]} << 16 | R[1]) % 60);
  }

  TController Ctl;
  std::chrono::milliseconds Now{0};
};

struct TStartCase {
  const char* Name;
  std::vector<std::uint16_t> Keys;  // pressed in this order, the run key last
  TEngine Engine;                   // 5 s later
};
// Test names show the case's name, not a dump of its bytes.
void PrintTo(const TStartCase& C, std::ostream* Os) {
  *Os << C.Name;
}

// Keypad already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class StartKey : public Keypad, public testing::WithParamInterface<TStartCase> {};

// All keys are pressed at time zero with no wait between them. Five seconds are well past the
// cranking time, so a start that was taken shows as Running and not as Cranking.
TEST_P(StartKey, RunsTheEngineOnlyInManual) {
  for (const auto K : GetParam().Keys) Press(K);
  Wait(5s);
  EXPECT_EQ(Ctl.Panel().Engine(), GetParam().Engine);
}

// A fresh controller is in AUTO, which is why START alone does nothing. In ManualStartStop the
// STOP arrives while the engine still cranks.
INSTANTIATE_TEST_SUITE_P(
    Modes, StartKey,
    testing::Values(
        TStartCase{"AutoStart", {key::Start}, TEngine::Stopped},
        TStartCase{"InhibitedStart", {key::Inhibit, key::Start}, TEngine::Stopped},
        TStartCase{"ManualStart", {key::Manual, key::Start}, TEngine::Running},
        TStartCase{"ManualStartStop", {key::Manual, key::Start, key::Stop}, TEngine::Stopped},
        TStartCase{"ResetKeepsManual", {key::Manual, key::Reset, key::Start}, TEngine::Running},
        TStartCase{"BackToAutoStops", {key::Manual, key::Auto, key::Start}, TEngine::Stopped}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Follows one start through its states. The waits look at 1 s and at 2.1 s, which brackets the end
// of cranking; a change to the cranking time must stay between them.
TEST_F(Keypad, ManualRunGoesThroughCrankingToRatedSpeed) {
  Press(key::Manual);
  EXPECT_EQ(NewestEvent(), ev::ModeManualRemote);
  // Masking both mode lamps and comparing with one proves that the other is off as well.
  EXPECT_EQ(Status()[wLamps] & (lamp::Auto | lamp::Manual), lamp::Manual);
  Press(key::Start);
  EXPECT_EQ(NewestEvent(), ev::StartRemote);
  // No time has passed since the key, so the change to Cranking must come from the write itself,
  // not from the next Advance.
  EXPECT_EQ(Status()[wState], static_cast<std::uint16_t>(TEngine::Cranking));
  EXPECT_TRUE(Status()[wLamps] & lamp::EngineBlink);
  Wait(1s);
  EXPECT_EQ(Ctl.Panel().Engine(), TEngine::Cranking);
  Wait(1100ms);
  EXPECT_EQ(Ctl.Panel().Engine(), TEngine::Running);
  EXPECT_EQ(NewestEvent(), ev::GeneratorStarted);
  const auto S = Status();
  // The electrical words are in tenths: 600 is 60.0 Hz and 2210 is 221.0 V. Between phases it is
  // 2210 x 1.732 = 3828. The speed is in whole rpm.
  EXPECT_NEAR(S[wRpm], 1800, 10);
  EXPECT_NEAR(S[wGenHz], 600, 3);
  EXPECT_NEAR(S[wGenFN], 2210, 15);
  EXPECT_NEAR(S[wGenFF], 3828, 30);
  EXPECT_GT(S[wOil], 300);
  EXPECT_EQ(S[wLamps] & (lamp::EngineOn | lamp::GeneratorOk), lamp::EngineOn | lamp::GeneratorOk);
  EXPECT_EQ(S[wLamps] & (lamp::MainsSwitch | lamp::GeneratorSwitch), lamp::MainsSwitch)
      << "the load stays on the mains until a switch key moves it";
}

TEST_F(Keypad, SwitchKeysMoveTheLoadAndNeverCloseBothSwitches) {
  const auto LoadOnMains = Status();
  EXPECT_TRUE(LoadOnMains[wLamps] & lamp::MainsSwitch);
  EXPECT_NEAR(LoadOnMains[wLoadA], 650, 5);
  Press(key::Manual);
  // The key is accepted but must leave the switch open, as the engine has not been started yet.
  Press(key::CloseGenerator);
  EXPECT_FALSE(Ctl.Panel().GeneratorSwitch()) << "not onto a generator that is not running";
  Press(key::Start);
  Wait(3s);
  Press(key::CloseGenerator);
  EXPECT_TRUE(Ctl.Panel().GeneratorSwitch());
  EXPECT_FALSE(Ctl.Panel().MainsSwitch());
  auto S = Status();
  // Comparing all three bits at once shows that the mains lamp went out when the generator lamp
  // came on.
  EXPECT_EQ(S[wLamps] & (lamp::MainsSwitch | lamp::GeneratorSwitch | lamp::Busbar),
            lamp::GeneratorSwitch | lamp::Busbar);
  EXPECT_NEAR(S[wLoadA], 650, 5);
  // kVA = V x A: 221 V x 65 A is 14.4 kVA per phase; kW follows the power factor.
  EXPECT_NEAR(S[wKva], 144, 3);
  // The power factor is in hundredths, hence the division: a kVA word of 144 with a factor word of
  // 80 would give a kW word of 115. The margin of 2 takes up rounding and noise.
  EXPECT_NEAR(S[wKw], S[wKva] * S[wPf] / 100.0, 2);
  Press(key::CloseMains);
  EXPECT_TRUE(Ctl.Panel().MainsSwitch());
  EXPECT_FALSE(Ctl.Panel().GeneratorSwitch());
  // The generator switch was opened by the key before, so opening the mains leaves both switches
  // open and the busbar dead.
  Press(key::OpenMains);
  S = Status();
  EXPECT_EQ(S[wLoadA], 0) << "nothing feeds the load";
  EXPECT_FALSE(S[wLamps] & lamp::Busbar);
}

TEST_F(Keypad, AutoTakesTheLoadBackAndStopsAfterTheCoolDown) {
  Press(key::Manual);
  Press(key::Start);
  Wait(3s);
  Press(key::CloseGenerator);
  // AUTO moves the load at once, but the engine must first run on without load: it goes to
  // Cooling, not straight to Stopped.
  Press(key::Auto);
  EXPECT_TRUE(Ctl.Panel().MainsSwitch());
  EXPECT_FALSE(Ctl.Panel().GeneratorSwitch());
  EXPECT_EQ(Ctl.Panel().Engine(), TEngine::Cooling);
  // Parameter 35 is the cool-down in seconds. The first look comes one second before its end, and
  // the next wait of 5 s lands 4 s after it.
  Wait(std::chrono::seconds(Ctl.Parameter(35)) - 1s);
  EXPECT_EQ(Ctl.Panel().Engine(), TEngine::Cooling);
  Wait(5s);
  EXPECT_EQ(Ctl.Panel().Engine(), TEngine::Stopped);
  EXPECT_EQ(NewestEvent(), ev::GeneratorStopped);
  EXPECT_EQ(Status()[wRpm], 0);
}

// Ten idle minutes must add nothing, and one running hour must add 3600. That hour passes in a
// single Advance, so the count must follow the elapsed time and not the number of calls.
TEST_F(Keypad, HourMeterCountsOnlyWhileTheEngineRuns) {
  const std::uint32_t Start = HourMeter();
  Wait(std::chrono::minutes(10));
  EXPECT_EQ(HourMeter(), Start);
  Press(key::Manual);
  Press(key::Start);
  Wait(2s);  // cranking does not count
  const std::uint32_t Running = HourMeter();
  EXPECT_NEAR(Running, Start, 1);
  // Taken just after the start, as the base for the fuel used and the warming up over the hour.
  const std::uint16_t Fuel = Status()[wFuel];
  const std::uint16_t Cold = Status()[wTemp];
  Wait(std::chrono::hours(1));
  EXPECT_NEAR(HourMeter(), Running + 3600, 1);
  EXPECT_LT(Status()[wFuel], Fuel);
  EXPECT_GT(Status()[wTemp], Cold + 40);
}

TEST_F(Keypad, MaintenanceKeyIsLoggedAndClearsTheWarning) {
  // Due after word 84 x 10 running hours.
  ASSERT_EQ(Ctl.Write(37541, {static_cast<std::uint16_t>(2000)}).Access, TAccess::Ok);
  // The warning must be seen lit first; otherwise its absence after the key would prove nothing.
  EXPECT_TRUE(Status()[wLamps] & lamp::Warning);
  Press(key::MaintenanceDone);
  EXPECT_EQ(NewestEvent(), ev::MaintenanceDone);
  EXPECT_FALSE(Status()[wLamps] & lamp::Warning);
}

// Each reading must stay near its nominal value, and yet the first phase must show at least four
// different values in 20 samples. A frozen value fails as surely as a wild one.
TEST_F(Keypad, MeasurementsMoveWithinTheirNoise) {
  std::set<std::uint16_t> Seen;
  for (int I = 0; I < 20; ++I) {
    Wait(1s);
    const auto S = Status();
    EXPECT_NEAR(S[wMainsFN], 2200, 10);
    EXPECT_NEAR(S[wMainsFN + 1], 2194, 10);
    EXPECT_NEAR(S[wMainsFF], 3806, 20);
    EXPECT_NEAR(S[wMainsHz], 600, 1);
    EXPECT_NEAR(S[wBattery], 127, 1);
    Seen.insert(S[wMainsFN]);
  }
  EXPECT_GT(Seen.size(), 3u) << "the mains voltage should move a little";
}

// The flags tell which groups of words must be non-zero for the model; where a flag is false, the
// words must read exactly zero.
struct TModelGauges {
  std::uint16_t Model;
  bool Mains, ThreePhases, Engine;
};
// Also serves as the test's name, so it keeps to letters and digits: 0x6807 gives Model6807, which
// fits the buffer with room to spare.
std::string CaseName(const TModelGauges& C) {
  char B[16];
  std::snprintf(B, sizeof B, "Model%04X", C.Model);
  return B;
}
void PrintTo(const TModelGauges& C, std::ostream* Os) {
  *Os << CaseName(C);
}

class ModelMeasurements : public testing::TestWithParam<TModelGauges> {};

TEST_P(ModelMeasurements, OnlyWhatTheModelMeasures) {
  const auto& C = GetParam();
  TControllerConfig Config;
  Config.Identity.ModelCode = C.Model;
  TController Ctl(Config);
  ASSERT_EQ(Ctl.Write(19108, {key::Manual}).Access, TAccess::Ok);
  ASSERT_EQ(Ctl.Write(19108, {key::Start}).Access, TAccess::Ok);
  Ctl.Advance(3s);
  // The load goes onto the generator so that generator and load readings can be checked for every
  // model, including the one that measures no mains.
  ASSERT_EQ(Ctl.Write(19108, {key::CloseGenerator}).Access, TAccess::Ok);
  const auto S = Ctl.ReadHolding(14000, 72).Values;
  // Comparing two truth values checks both directions: a reading that is missing and a reading the
  // model should not have.
  EXPECT_EQ(S[wMainsFF] != 0, C.Mains);
  EXPECT_EQ(S[wMainsHz] != 0, C.Mains);
  EXPECT_EQ((S[wLamps] & lamp::MainsOk) != 0, C.Mains);
  EXPECT_NE(S[wGenFF], 0);
  EXPECT_NE(S[wLoadA], 0);
  // The list's type is spelled out because a bare braced list needs elements of one type, and a
  // sum such as wGenFF + 1 may differ in type from a plain index.
  for (const std::size_t W : std::initializer_list<std::size_t>{wGenFF + 1, wGenFF + 2, wLoadA + 1,
                                                                wLoadA + 2, wGenFN, wKw, wPf, wKva})
    EXPECT_EQ(S[W] != 0, C.ThreePhases) << "word " << W;
  for (const std::size_t W : std::initializer_list<std::size_t>{wRpm, wTemp, wOil, wFuel})
    EXPECT_EQ(S[W] != 0, C.Engine) << "word " << W;
  EXPECT_NE(S[wBattery], 0);
}

INSTANTIATE_TEST_SUITE_P(Family, ModelMeasurements,
                         testing::Values(TModelGauges{ModelTorvanC, true, true, true},
                                         TModelGauges{ModelTorvanF, false, true, true},
                                         TModelGauges{ModelTorvanB, true, false, true},
                                         TModelGauges{ModelTorvanD, true, true, false}),
                         [](const auto& Info) { return CaseName(Info.param); });

}  // namespace
