// The calibration page on the window's core: the fake meter and the fake controller behind
// the real connections, on the virtual clock.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <thread>

#include "fake_meter.h"
#include "params_fixture.h"

using namespace paramstest;
using namespace std::chrono_literals;
using factory::TMeterCalibration;
using factorytest::TFakeMeter;
using TFault = TFakeMeter::TFault;

namespace {

// Model codes that Start puts in register 0. They decide which voltages the page reads: phase to
// neutral from register 16 for TorvanC, phase to phase from 84 for TorvanB, none for Halden.
constexpr std::uint16_t TorvanC = 0x6807, TorvanB = 0x6805, Halden = 0x6808;
constexpr std::uint32_t Grey = TMeterCalibration::Grey, Red = TMeterCalibration::Red,
                        Green = TMeterCalibration::Green;

// The usual order in these tests is Start, ConnectMeter, a click on a calibration button, then
// Idle before looking at lamps, texts or queries, because replies arrive later than the click. A
// test can change the fake meter and MeterPlugged between two openings of the port.
class Calibration : public ParamsFixture {
 protected:
  Calibration() {
    Platform.Ports = {"ttyFAKE", "ttyMETER"};
    Form->FormCreate();
    // Opening the meter's link asks this factory for a device. It looks at MeterPlugged on each
    // call, so a test can pull the meter out and put it back; a null device with Error filled is a
    // failed open.
    Form->Meter.ModbusConnection3.DeviceFactory = [this](const std::string&, std::string* Error) {
      if (!MeterPlugged) {
        *Error = "ttyMETER: " + std::string(std::strerror(ENOENT));
        return std::unique_ptr<modbus::TSerialDevice>();
      }
      // A new device for each opening, over the same fake meter: its registers, faults and query
      // log survive a reconnection.
      return factorytest::MakeMeterDevice(Meter);
    };
    // Phase to neutral and phase to phase, distinct per phase so their order shows.
    for (auto [Register, Value] : {std::pair{16, 220.0f},
                                   {18, 220.25f},
                                   {20, 220.75f},
                                   {22, 5.0f},
                                   {24, 5.05f},
                                   {26, 4.95f},
                                   {50, 60.0f},
                                   {84, 381.0f},
                                   {86, 381.5f},
                                   {88, 380.25f}})
      Meter->SetFloat(static_cast<std::uint16_t>(Register), Value);
  }

  // Runs the completions both links hand over until Done holds (or about five seconds).
  bool Pump(const std::function<bool()>& Done) {
    // The 1 ms real sleep gives the links time to answer. Done is asked after each round, so it
    // sees the effect of what just ran. False means the rounds ran out, so callers have to check
    // the result.
    for (int I = 0; I < 5000; ++I) {
      Loop.RunPending();
      if (Done()) return true;
      std::this_thread::sleep_for(1ms);
    }
    return false;
  }
  // A calibration step waits for the meter first and talks to the controller afterwards, so both
  // sides must be quiet. With the controller's queue alone, the wait could end while the meter's
  // reply is still due.
  bool Idle() {
    return Pump([this] { return !Form->Calibration.MeterWaiting() && Form->Requests.Idle(); });
  }
  // Connects the controller of Model and opens the page with Ctrl+Alt on the open button.
  void Start(std::uint16_t Model) {
    SetHold(0, Model);
    ASSERT_TRUE(Connect());
    Form->Files.abrirClick({true, true, false});
    // A failed ASSERT leaves only this function; callers wrap Start and ConnectMeter in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabItem9");
  }
  // "Conectar" on the meter's port and the probe's answer.
  void ConnectMeter() {
    Form->Calibration.PortaQxChange("ttyMETER");
    Form->Calibration.Button7Click();
    // Green comes with the probe's answer; the open port alone leaves the lamp grey.
    ASSERT_TRUE(Pump([this] { return Fill("ledQx") == Green; }));
  }
  std::uint32_t Fill(const char* Lamp) { return Form->Model[Lamp].Fill; }
  std::string Text(const char* Name) { return Form->Model[Name].Text; }
  // The controller's writes and reads since Index, as "16 6001 3 = 2200 2202 2208".
  std::vector<std::string> Sent(std::size_t Index) {
    std::vector<std::string> Out;
    for (const auto& Q : QueriesFrom(Index)) {
      std::string S = Describe(Q);
      // Reads carry no values and stay as "3 7547 3"; writes get theirs appended after the equals
      // sign.
      if (!Q.Values.empty()) {
        S += " =";
        for (auto V : Q.Values) S += " " + std::to_string(V);
      }
      Out.push_back(S);
    }
    return Out;
  }

  std::shared_ptr<TFakeMeter> Meter = std::make_shared<TFakeMeter>();
  bool MeterPlugged = true;
};

// One click on a calibration button: what the meter is asked, what the controller then receives
// and what the page shows. An empty list means that side must not be contacted at all.
struct TStepCase {
  const char* Name;
  std::uint16_t Model;
  bool Voltage;                          // "Calibrar Tensão", else "Calibrar Corrente"
  std::vector<std::uint16_t> MeterRead;  // start registers the meter was asked for
  std::vector<std::string> Controller;   // what the controller received
  const char* Lamp;
  std::uint32_t Fill;
  std::vector<std::string> Shown;  // the three value texts
};

void PrintTo(const TStepCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class Step : public Calibration, public testing::WithParamInterface<TStepCase> {};

}  // namespace

TEST_P(Step, ReadsTheMeterAndWritesTheControllersReferences) {
  const auto& C = GetParam();
  ASSERT_NO_FATAL_FAILURE(Start(C.Model));
  ASSERT_NO_FATAL_FAILURE(ConnectMeter());
  // Both logs are marked after connecting, so the probe and the connection's own queries stay out
  // of the comparison.
  const auto From = Controller->QueryCount();
  const auto MeterFrom = Meter->Queries().size();
  if (C.Voltage) {
    Form->Calibration.Button8Click();
  } else {
    Form->Calibration.Button9Click();
  }
  ASSERT_TRUE(Idle());
  std::vector<std::uint16_t> Read;
  const auto Queries = Meter->Queries();
  for (std::size_t I = MeterFrom; I < Queries.size(); ++I) {
    EXPECT_EQ(Queries[I].Function, 4);
    EXPECT_EQ(Queries[I].Count, 6);
    Read.push_back(Queries[I].Start);
  }
  EXPECT_EQ(Read, C.MeterRead);
  EXPECT_EQ(Sent(From), C.Controller);
  EXPECT_EQ(Fill(C.Lamp), C.Fill);
  const bool V = C.Voltage;
  EXPECT_EQ((std::vector<std::string>{Text(V ? "vv1" : "Aa1"), Text(V ? "Vv2" : "Aa2"),
                                      Text(V ? "Vv3" : "Aa3")}),
            C.Shown);
}

// TorvanB's 380.25 V is 3802.5 tenths and goes to the even 3802. The currents 5.0, 5.05 and 4.95 A
// are 50, 50.5 and 49.5 tenths, and both halves go to 50, hence three equal words. A current step
// reads three registers from 7547 before it writes 6007..6009, while a voltage step writes at
// once. Halden has no voltage block, so neither side is asked and the page stays blank.
INSTANTIATE_TEST_SUITE_P(
    Models, Step,
    testing::Values(
        // 220.0 V arrives as 00 00 5C 43; 2202.5 and 2207.5 go to the even neighbour.
        TStepCase{"TorvanCVoltage",
                  TorvanC,
                  true,
                  {16},
                  {"16 6001 3 = 2200 2202 2208"},
                  "ledV",
                  Green,
                  {"2200", "2202", "2208"}},
        TStepCase{"TorvanBVoltagePhaseToPhase",
                  TorvanB,
                  true,
                  {84},
                  {"16 6001 3 = 3810 3815 3802"},
                  "ledV",
                  Green,
                  {"3810", "3815", "3802"}},
        TStepCase{"HaldenVoltageDoesNothing", Halden, true, {}, {}, "ledV", Grey, {"", "", ""}},
        TStepCase{"HaldenCurrent",
                  Halden,
                  false,
                  {22},
                  {"3 7547 3", "16 6007 3 = 50 50 50"},
                  "ledA",
                  Green,
                  {"50", "50", "50"}},
        TStepCase{"TorvanCCurrent",
                  TorvanC,
                  false,
                  {22},
                  {"3 7547 3", "16 6007 3 = 50 50 50"},
                  "ledA",
                  Green,
                  {"50", "50", "50"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

namespace {
struct TBadReply {
  const char* Name;
  std::function<void(TFakeMeter&)> Spoil;
};
void PrintTo(const TBadReply& C, std::ostream* Os) {
  *Os << C.Name;
}
class BadMeterReply : public Calibration, public testing::WithParamInterface<TBadReply> {};
}  // namespace

// A reply the controller cannot take writes nothing and leaves the lamp as the last good step
// left it.
TEST_P(BadMeterReply, WritesNothingAndKeepsTheLamp) {
  ASSERT_NO_FATAL_FAILURE(Start(TorvanC));
  ASSERT_NO_FATAL_FAILURE(ConnectMeter());
  // A good step first: it gives a green lamp, a shown 50 and a written 6007 that the bad reply
  // could damage.
  Form->Calibration.Button9Click();
  ASSERT_TRUE(Idle());
  ASSERT_EQ(Fill("ledA"), Green);
  const auto Before = Controller->Get(6007);

  GetParam().Spoil(*Meter);
  const auto From = Controller->QueryCount();
  Form->Calibration.Button9Click();
  ASSERT_TRUE(Idle());
  // Not even the read of 7547 goes out, so the meter's reply is judged before the controller is
  // asked anything.
  EXPECT_EQ(Sent(From), std::vector<std::string>{});
  EXPECT_EQ(Controller->Get(6007), Before);
  EXPECT_EQ(Fill("ledA"), Green);
  EXPECT_EQ(Text("Aa1"), "50") << "the values shown are still those written";
  EXPECT_TRUE(Form->Calibration.LastRefusal.has_value());
  EXPECT_FALSE(Text("avisoQx").empty());
}

// Faults are keyed by 22, where the current block starts; the odd values sit in 24, 26 and 22,
// that is phases 2, 3 and 1. 70000 A would be 700000 tenths, far above 65535.
INSTANTIATE_TEST_SUITE_P(
    Replies, BadMeterReply,
    testing::Values(TBadReply{"Silent", [](TFakeMeter& M) { M.Fail(22, TFault::Silent); }},
                    TBadReply{"Exception", [](TFakeMeter& M) { M.Fail(22, TFault::Exception); }},
                    TBadReply{"Short", [](TFakeMeter& M) { M.Fail(22, TFault::Short); }},
                    TBadReply{"NaN", [](TFakeMeter& M) { M.SetFloat(24, std::nanf("")); }},
                    TBadReply{"Infinite", [](TFakeMeter& M) { M.SetFloat(26, -HUGE_VALF); }},
                    TBadReply{"TooLarge", [](TFakeMeter& M) { M.SetFloat(22, 70000.0f); }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The reading is good and only the write at 6001 is refused. Unlike a bad meter reply, which
// leaves the lamp alone, this turns it red, and the value read is shown although the controller
// refused it.
TEST_F(Calibration, AWriteTheControllerRefusesLeavesTheLampRed) {
  ASSERT_NO_FATAL_FAILURE(Start(TorvanC));
  ASSERT_NO_FATAL_FAILURE(ConnectMeter());
  Controller->Fail(16, 6001, TFakeController::TFault::Exception);
  Form->Calibration.Button8Click();
  ASSERT_TRUE(Idle());
  EXPECT_EQ(Fill("ledV"), Red);
  EXPECT_EQ(Text("vv1"), "2200");
}

TEST_F(Calibration, SilentMeterLampRedLinkOpenButtonSaysWhatItDoes) {
  ASSERT_NO_FATAL_FAILURE(Start(TorvanC));
  Meter->Fail(0xFFFF, TFault::Silent);
  Form->Calibration.PortaQxChange("ttyMETER");
  EXPECT_EQ(Form->Model["PortaQx"].ItemIndex, 1);
  Form->Calibration.Button7Click();
  auto& Link = Form->Meter.ModbusConnection3;
  // The port itself opens; only the probe goes unanswered. So the link is active and the button
  // already offers to disconnect while the lamp is still grey.
  ASSERT_TRUE(Link.Active());
  EXPECT_EQ(Text("Button7"), "Desconectar");
  EXPECT_EQ(Fill("ledQx"), Grey);
  Loop.Advance(1000ms);  // Timer10: no answer within a second
  EXPECT_EQ(Fill("ledQx"), Red);
  EXPECT_TRUE(Form->Model["PortaQx"].Enabled);
  EXPECT_TRUE(Link.Active()) << "the link stays open";
  EXPECT_EQ(Text("Button7"), "Desconectar") << "a click closes it";
  EXPECT_FALSE(Text("avisoQx").empty());

  Form->Calibration.Button7Click();
  EXPECT_FALSE(Link.Active());
  EXPECT_EQ(Text("Button7"), "Conectar");
  EXPECT_EQ(Fill("ledQx"), Grey);
  // The second click opens it again and probes.
  Meter->Heal();
  // The fake meter logs a query before it applies a fault, so the silent probe is already in the
  // log and only the difference counts.
  const auto Before = Meter->Queries().size();
  Form->Calibration.Button7Click();
  ASSERT_TRUE(Pump([this] { return Fill("ledQx") == Green; }));
  EXPECT_EQ(Meter->Queries().size(), Before + 1);
  EXPECT_EQ(Meter->Queries().back().Start, 50);
  EXPECT_EQ(Meter->Queries().back().Count, 2);
  EXPECT_FALSE(Form->Model["PortaQx"].Enabled) << "the list is locked while connected";
  EXPECT_EQ(Text("Button7"), "Desconectar");
  Loop.Advance(1000ms);
  EXPECT_EQ(Fill("ledQx"), Green) << "the answered probe stopped Timer10";
}

// After a silent probe the link is still open while the list is unlocked, so the change of port
// has to close the link before it can set the new name.
TEST_F(Calibration, AnotherPortChosenAfterASilentProbeLetsTheSilentLinkGo) {
  ASSERT_NO_FATAL_FAILURE(Start(TorvanC));
  Meter->Fail(0xFFFF, TFault::Silent);
  Form->Calibration.PortaQxChange("ttyMETER");
  Form->Calibration.Button7Click();
  Loop.Advance(1000ms);
  ASSERT_TRUE(Form->Meter.ModbusConnection3.Active());
  Form->Calibration.PortaQxChange("ttyFAKE");  // would raise on an open link
  EXPECT_FALSE(Form->Meter.ModbusConnection3.Active());
  EXPECT_EQ(Form->Meter.ModbusConnection3.Port(), "ttyFAKE");
  EXPECT_EQ(Text("Button7"), "Conectar");
  EXPECT_EQ(Form->Model["PortaQx"].ItemIndex, 0);
}

TEST_F(Calibration, APortThatDoesNotOpenLeavesThePageUsable) {
  ASSERT_NO_FATAL_FAILURE(Start(TorvanC));
  // Nothing chosen yet: nothing is opened on the default port.
  Form->Calibration.Button7Click();
  EXPECT_FALSE(Form->Meter.ModbusConnection3.Active());
  EXPECT_FALSE(Text("avisoQx").empty());

  // From here the factory returns no device, and the page has to report its ENOENT error as a port
  // that does not exist.
  MeterPlugged = false;
  Form->Calibration.PortaQxChange("ttyMETER");
  Form->Calibration.Button7Click();
  EXPECT_FALSE(Form->Meter.ModbusConnection3.Active());
  EXPECT_EQ(Text("Button7"), "Conectar");
  EXPECT_EQ(Fill("ledQx"), Grey);
  EXPECT_EQ(Text("avisoQx"),
            "Não foi possível abrir a porta ttyMETER do medidor (a porta não existe).");
  EXPECT_TRUE(Meter->Queries().empty()) << "no probe";
  // A calibration step on the closed link asks nothing of anyone.
  const auto From = Controller->QueryCount();
  Form->Calibration.Button8Click();
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(Sent(From).empty());

  MeterPlugged = true;
  ASSERT_NO_FATAL_FAILURE(ConnectMeter());
}

TEST_F(Calibration, ClosingTheControllerLinkClosesTheMeterLink) {
  ASSERT_NO_FATAL_FAILURE(Start(TorvanC));
  ASSERT_NO_FATAL_FAILURE(ConnectMeter());
  Form->Calibration.Button8Click();
  ASSERT_TRUE(Idle());
  ASSERT_EQ(Fill("ledV"), Green);
  Form->Link.BUTTON1Click();  // disconnect
  EXPECT_FALSE(Form->Meter.ModbusConnection3.Active());
  EXPECT_TRUE(Form->Model["PortaQx"].Enabled);
  for (const char* Lamp : {"ledQx", "ledV", "ledA"}) EXPECT_EQ(Fill(Lamp), Grey) << Lamp;
  EXPECT_EQ(Text("Button7"), "Conectar");
}

TEST_F(Calibration, EnteringThePageStartsItAfresh) {
  ASSERT_NO_FATAL_FAILURE(Start(TorvanC));
  ASSERT_NO_FATAL_FAILURE(ConnectMeter());
  // Leaves ledA lit and the current texts filled, so the return to the page has something to
  // clear.
  Form->Calibration.Button9Click();
  ASSERT_TRUE(Idle());
  Form->Model["Tabcontrol1"].ActivePage = "TabItem1";
  Form->Files.abrirClick({true, true, false});
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabItem9");
  EXPECT_FALSE(Form->Meter.ModbusConnection3.Active());
  EXPECT_EQ(Text("Button7"), "Conectar");
  EXPECT_TRUE(Form->Model["PortaQx"].Enabled);
  for (const char* Lamp : {"ledQx", "ledV", "ledA"}) EXPECT_EQ(Fill(Lamp), Grey) << Lamp;
  for (const char* T : {"vv1", "Vv2", "Vv3", "Aa1", "Aa2", "Aa3"}) EXPECT_EQ(Text(T), "") << T;
  // Only Ctrl+Alt: Ctrl alone opens a file dialog, which the script cancels.
  Form->Model["Tabcontrol1"].ActivePage = "TabItem1";
  Form->Files.abrirClick({true, false, false});
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabItem1");
}

TEST_F(Calibration, RefreshingThePortListKeepsTheChosenPort) {
  Form->Calibration.PortaQxChange("ttyMETER");
  Form->Calibration.SpeedButton127Click();
  EXPECT_TRUE(Form->Model["PortaQx"].Items.empty());
  // The list is emptied at once and filled 100 ms later, so ports changed in between are the ones
  // that appear. ttyMETER moves from index 1 to 0: the choice is kept by name, not by position.
  Platform.Ports = {"ttyMETER", "ttyNEW"};
  Loop.Advance(100ms);
  EXPECT_EQ(Form->Model["PortaQx"].Items, Platform.Ports);
  EXPECT_EQ(Form->Model["PortaQx"].ItemIndex, 0);
}
