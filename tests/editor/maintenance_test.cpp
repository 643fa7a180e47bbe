// Periodic maintenance: its preferences page and the confirmation sent to the controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "params_fixture.h"

using namespace paramstest;

namespace {
// Calls the page's handlers directly and looks up controls by name, so a test can compare what the
// page shows with the words in the image.
class Maintenance : public ParamsFixture {
 protected:
  editor::TMaintenance& Page() { return Form->Maintenance; }
  app::TControl& operator[](const char* Name) { return Form->Model[Name]; }
};
}  // namespace

TEST_F(Maintenance, PreferencesReflectTheWordsAndTheHoursShowOnlyByHours) {
  struct {
    std::uint16_t Kind, Action;
    const char* KindButton;
    const char* ActionButton;
    bool Hours;
  } const Cases[] = {
      {0, 0, "rbMnt0", "rbMnB0", false},
      {1, 1, "rbMnt1", "rbMnB1", false},
      {2, 1, "rbMnt2", "rbMnB1", true},
      {7, 3, "rbMnt0", "rbMnB0", false},
  };
  auto& I = Form->Image;
  // Word 84 counts in tens of hours: 25 shows as 250 Hs, and the limits 10 and 300 show as 100 and
  // 3000.
  I.Parametro[84] = 25;
  I.minVal[84] = 10;
  I.maxVal[84] = 300;
  for (const auto& C : Cases) {
    I.Parametro[83] = C.Kind;
    I.Parametro[85] = C.Action;
    Page().manut1Click();
    for (const char* B : {"rbMnt0", "rbMnt1", "rbMnt2", "rbMnB0", "rbMnB1"}) {
      const bool Expected = std::string(B) == C.KindButton || std::string(B) == C.ActionButton;
      EXPECT_EQ((*this)[B].Checked, Expected) << B << " for kind " << C.Kind;
    }
    EXPECT_EQ((*this)["manutC"].Visible, C.Hours) << C.Kind;
  }
  EXPECT_EQ(Form->Model["tabcontrol2"].ActivePage, "TabItem14");
  EXPECT_EQ((*this)["c14"].Text, "250 Hs");
  EXPECT_EQ((*this)["c14A"].Text, "100");
  EXPECT_EQ((*this)["c14B"].Text, "3000");
  EXPECT_EQ(I.Parametro[83], 7) << "a page never writes what it only shows";
}

TEST_F(Maintenance, ChoicesStoreTheirCodes) {
  auto& P = Form->Image.Parametro;
  P[83] = 2;
  Page().manut1Click();
  Page().rbMnt1Click();
  EXPECT_EQ(P[83], 1);
  EXPECT_FALSE((*this)["manutC"].Visible);
  Page().rbMnt2Click();
  EXPECT_EQ(P[83], 2);
  EXPECT_TRUE((*this)["manutC"].Visible);
  Page().rbMnt0Click();
  EXPECT_EQ(P[83], 0);
  Page().rbMnB1Click();
  EXPECT_EQ(P[85], 1);
  EXPECT_TRUE((*this)["rbMnB1"].Checked);
  Page().rbMnB0Click();
  EXPECT_EQ(P[85], 0);
  // The hours field is row A of the page.
  P[84] = 25;
  // Without an upper limit the range would be 0..0, where the wheel moves nothing.
  Form->Image.maxVal[84] = 100;
  // Two notches make one step on a value field, so the pair takes 25 to 26, shown as 260 Hs.
  Form->Rows.FieldWheel(editor::RowA, 1);
  Form->Rows.FieldWheel(editor::RowA, 1);
  EXPECT_EQ(P[84], 26);
  EXPECT_EQ((*this)["c14"].Text, "260 Hs");
}

TEST_F(Maintenance, TheConfirmationWritesItsKeyCodeAndNothingElse) {
  ASSERT_TRUE(Connect());
  Page().manut2Click();
  EXPECT_EQ(Form->Model["tabcontrol2"].ActivePage, "TabItem20");
  EXPECT_EQ((*this)["aviso0"].Text, "AVISO!");
  EXPECT_EQ((*this)["Button4"].Text, "CONFIRMAR MANUTENÇÃO PERIÓDICA REALIZADA");
  // A copy of all parameter words, so that a change to any of them by the confirmation would be
  // seen.
  const auto Parameters = Form->Image.Parametro;
  const auto From = Controller->QueryCount();
  Page().Button4Click();
  ASSERT_TRUE(Settle());
  // A single write of one word: function 6, address 19108, value 1104.
  EXPECT_EQ(Describe(QueriesFrom(From)), std::vector<std::string>{"6 19108 1104"});
  EXPECT_EQ(Controller->Get(19108), 1104);
  EXPECT_EQ(Form->Image.Parametro, Parameters);
}
