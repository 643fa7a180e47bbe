// Service commands and number boxes against the fake controller: what each button writes,
// and what an out-of-range box does instead.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "factory/service_commands.h"
#include "params_fixture.h"

using namespace paramstest;

namespace {

// Clicks the service buttons and fills the number boxes through the form, then compares what the
// fake controller received as text lines. SetUp connects and puts From past the connection's own
// queries; each Sent() call settles the link, returns the writes since From and moves From on. The
// parameterised suites Boxes and Commands build on this fixture, so a case needs only its input
// and the lines it expects.
class Service : public ParamsFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Connect());
    From = Controller->QueryCount();
  }
  // Settling comes first, so a write still under way is counted in this call and does not turn up
  // in the next one.
  std::vector<std::string> Sent() {
    EXPECT_TRUE(Settle());
    auto S = Describe(QueriesFrom(From));
    From = Controller->QueryCount();
    return S;
  }
  std::size_t From = 0;
};

struct TBoxCase {
  const char* Box;
  const char* Typed;
  // Empty means the box must refuse the text; the test takes its expected InRange and Sent from
  // that too.
  std::vector<std::string> Writes;  // "6 register value"
  const char* After;                // the box's text afterwards
};
void PrintTo(const TBoxCase& C, std::ostream* Os) {
  *Os << C.Box << " \"" << C.Typed << '"';
}

class Boxes : public Service, public testing::WithParamInterface<TBoxCase> {};

}  // namespace

TEST_P(Boxes, SendTheRoundedValueOrResetTheBox) {
  const auto& C = GetParam();
  Form->Model[C.Box].Text = C.Typed;
  const auto R = Form->Service.SendBox(C.Box);
  EXPECT_EQ(Sent(), C.Writes);
  // With the link open the two flags agree; they part only when a good value meets a closed link,
  // as in NothingIsWrittenWithTheLinkClosed.
  EXPECT_EQ(R.InRange, !C.Writes.empty());
  EXPECT_EQ(R.Sent, !C.Writes.empty());
  EXPECT_EQ(Form->Model[C.Box].Text, C.After);
}

// A half goes to the even neighbour: 2.5 is sent as 2 and 3,5 as 4. A comma serves as decimal
// point, outer spaces are ignored, and an accepted box keeps its text as typed. A refused box
// falls back to 65535, but NumberBox3 to 0.
INSTANTIATE_TEST_SUITE_P(
    Typed, Boxes,
    testing::Values(TBoxCase{"NumberBox4", "65535", {"6 20000 65535"}, "65535"},
                    TBoxCase{"NumberBox5", "1", {"6 20000 1"}, "1"},
                    TBoxCase{"NumberBox1", "2.5", {"6 20000 2"}, "2.5"},
                    TBoxCase{"NumberBox1", " 3,5 ", {"6 20000 4"}, " 3,5 "},
                    TBoxCase{"NumberBox1", "0", {}, "65535"},
                    TBoxCase{"NumberBox4", "0.5", {}, "65535"},
                    TBoxCase{"NumberBox1", "65535.5", {}, "65535"},
                    TBoxCase{"NumberBox5", "-3", {}, "65535"},
                    TBoxCase{"NumberBox4", "inf", {}, "65535"},
                    TBoxCase{"NumberBox3", "123.7", {"6 49117 124"}, "123.7"},
                    TBoxCase{"NumberBox3", "70000", {}, "0"},
                    TBoxCase{"NumberBox3", "doze", {}, "0"}, TBoxCase{"NumberBox3", "", {}, "0"},
                    TBoxCase{"NumberBox2", "1500", {"6 37541 1500"}, "1500"},
                    TBoxCase{"NumberBox2", "0", {}, "65535"}));

TEST_F(Service, TheBoxesStartAsTheirPagesShowThem) {
  // This start value differs from the 0 the same box gets after a refused entry.
  EXPECT_EQ(Form->Model["NumberBox3"].Text, "1");
  for (const char* Box : {"NumberBox1", "NumberBox2", "NumberBox4", "NumberBox5"})
    EXPECT_EQ(Form->Model[Box].Text, "65535") << Box;
}

namespace {
struct TCommandCase {
  const char* Name;
  // Takes the form as an argument because the cases are built before the form of a test exists.
  std::function<void(suite::TForm1&)> Click;
  std::uint16_t Code;
  const char* Caption;  // nullptr: the caption stays
};
void PrintTo(const TCommandCase& C, std::ostream* Os) {
  *Os << C.Name;
}
class Commands : public Service, public testing::WithParamInterface<TCommandCase> {};
}  // namespace

TEST_P(Commands, WriteTheirCodeToTheCommandRegister) {
  const auto& C = GetParam();
  GetParam().Click(*Form);
  // Exactly one write is allowed, and the register is the same for each button, so only the code
  // tells the commands apart.
  EXPECT_EQ(Sent(), std::vector<std::string>{"6 20000 " + std::to_string(C.Code)});
  EXPECT_EQ(Controller->Get(20000), C.Code);
  EXPECT_EQ(Form->Model["Form1"].Text, C.Caption ? C.Caption : "Torvan-Series Suite");
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, Commands,
    testing::Values(TCommandCase{"Keyboard", [](suite::TForm1& F) { F.Service.iniCalClick(); },
                                 factory::cmd::KeyboardCalibration, nullptr},
                    TCommandCase{"Battery13", [](suite::TForm1& F) { F.Service.Button5Click(); },
                                 factory::cmd::BatteryCalibration13V, nullptr},
                    TCommandCase{"Battery26", [](suite::TForm1& F) { F.Service.Button3Click(); },
                                 factory::cmd::BatteryCalibration26V, nullptr},
                    TCommandCase{"InputOutput", [](suite::TForm1& F) { F.Service.Button22Click(); },
                                 factory::cmd::InputOutputTest, "Teste de Entradas e Saídas"},
                    TCommandCase{"Reset", [](suite::TForm1& F) { F.Service.Button25Click(); },
                                 factory::cmd::GeneralReset, "Reset Geral"}),
    [](const testing::TestParamInfo<TCommandCase>& I) { return I.param.Name; });

// Nobody has checked the buttons' codes against the controller's command set: both pages
// that send them say so, naming each code that is still to be confirmed.
TEST_F(Service, PagesNameTheCodesStillToBeConfirmed) {
  using factory::TServiceCommands;
  for (const char* Note :
       {TServiceCommands::CalibrationCodesNote, TServiceCommands::ScriptCodesNote}) {
    SCOPED_TRACE(Note);
    const auto& N = Form->Model[Note];
    EXPECT_TRUE(N.Visible);
    EXPECT_NE(N.Text.find("a confirmar com o conjunto de comandos do controlador"),
              std::string::npos)
        << N.Text;
    for (const auto& C : factory::CommandCodes) {
      // A code marked Confirmed no longer has to be named; until then both notes must carry its
      // text followed by the hex value.
      if (C.Confirmed) continue;
      EXPECT_NE(N.Text.find(std::string(C.Texto) + " 0x"), std::string::npos) << C.Button;
    }
  }
  // This check does not look at Confirmed, so it has to change along with the note if the reset
  // code is ever dropped from it.
  EXPECT_NE(Form->Model[TServiceCommands::ScriptCodesNote].Text.find("reset geral 0xDEAD (57005)"),
            std::string::npos);
}

TEST_F(Service, KeyboardCalibrationIsOfferedAgainOnlyByEnteringThePage) {
  Form->Service.iniCalClick();
  // The click disables its own button, and entering another page must not bring it back.
  EXPECT_FALSE(Form->Model["iniCal"].Enabled);
  Form->Files.abrirClick({true, false, true});  // Ctrl+Shift: the production test page
  EXPECT_FALSE(Form->Model["iniCal"].Enabled);
  Form->Files.abrirClick({true, true, false});  // Ctrl+Alt: the calibration page
  EXPECT_TRUE(Form->Model["iniCal"].Enabled);
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabItem9");
}

TEST_F(Service, TheFiveCodesAreDistinct) {
  // The set drops duplicates, so five entries remain only if no two codes are equal; equal codes
  // would make two buttons send the same command.
  const std::set<std::uint16_t> Codes = {factory::cmd::KeyboardCalibration,
                                         factory::cmd::BatteryCalibration13V,
                                         factory::cmd::BatteryCalibration26V,
                                         factory::cmd::InputOutputTest, factory::cmd::GeneralReset};
  EXPECT_EQ(Codes.size(), 5u);
}

TEST_F(Service, NothingIsWrittenWithTheLinkClosed) {
  Form->Link.ModbusConnection1.Close();
  // Lets the form handle the closing before the box is used.
  Loop.RunPending();
  Form->Model["NumberBox4"].Text = "12";
  const auto R = Form->Service.SendBox("NumberBox4");
  // 12 is a good value, so the closed link is the only reason it stays unsent.
  EXPECT_TRUE(R.InRange);
  EXPECT_FALSE(R.Sent);
  EXPECT_FALSE(Form->Service.SendCode(factory::cmd::GeneralReset));
  EXPECT_TRUE(Sent().empty());
}
