// The engine-protection pages on their shared tab, on the window's core.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "params_fixture.h"

using namespace paramstest;

namespace {

// These tests open each engine-protection page through its tree click handler, then read the
// shared controls and the parameter image to see what the page did. The pages reuse the same rows,
// radio buttons and check box, so which word a control reads or writes depends on the page opened
// last. A test therefore puts values in Form->Image first, opens a page, and only then checks or
// changes controls. Two suites run from case tables, for page layout and for radio groups; the
// remaining tests cover row texts, the check box and Timer3.
class Protection : public ParamsFixture {
 protected:
  editor::TProtectionPages& Pages() { return Form->ProtPages; }
  app::TControl& operator[](const char* Name) { return Form->Model[Name]; }
  // The sections shown, top to bottom.
  std::vector<std::string> Stack() {
    // Sorting on Y first makes the result the order on screen, not the order of the list below.
    // The fuel page shows this: it expects actD ahead of senseC although the list names senseC
    // first. Sections with equal Y would fall back to name order.
    std::vector<std::pair<double, std::string>> Shown;
    for (const char* S :
         {"senseA", "senseB", "senseC", "actD", "actE", "spdSense", "motorFrio", "boiaMerid"}) {
      if (Form->Model[S].Visible) Shown.emplace_back(Form->Model[S].Y, S);
    }
    std::sort(Shown.begin(), Shown.end());
    std::vector<std::string> Names;
    for (auto& [Y, Name] : Shown) Names.push_back(Name);
    return Names;
  }
};

// One page and what it must show. Stack is the full list of visible sections from top to bottom,
// and Note is the expected visibility of temPresFuel.
struct TPageCase {
  const char* Item;
  std::function<void(editor::TProtectionPages&)> Open;
  const char* Title;
  std::vector<std::string> Stack;
  bool Note;
};
// Test names show the case's name, not a dump of its bytes.
void PrintTo(const TPageCase& C, std::ostream* Os) {
  *Os << C.Item;
}

class PageLayout : public Protection, public testing::WithParamInterface<TPageCase> {};

}  // namespace

TEST_P(PageLayout, ShowsItsSectionsInOrderAndNothingElse) {
  const auto& C = GetParam();
  Pages().TreeRpmClick();  // another page first, so leftovers would show
  // Between them these two pages show spdSense, senseC and motorFrio, so the pressure page passes
  // only if those are hidden by the time it is open.
  Pages().TreeTempClick();
  C.Open(Pages());
  // Whole vectors are compared, so an extra section fails just as a missing or misplaced one does.
  EXPECT_EQ(Stack(), C.Stack);
  EXPECT_EQ((*this)["nameSense"].Text, C.Title);
  EXPECT_EQ((*this)["temPresFuel"].Visible, C.Note);
  EXPECT_EQ(Form->Model["tabcontrol2"].ActivePage, "TabItem16");
}

// The last argument turns Item into the test name suffix, so each Item must be unique and made of
// characters GoogleTest accepts in names.
INSTANTIATE_TEST_SUITE_P(
    Pages, PageLayout,
    testing::Values(TPageCase{"temperature",
                              [](auto& P) { P.TreeTempClick(); },
                              "Temperatura da Água",
                              {"senseA", "senseB", "senseC", "actD", "motorFrio", "boiaMerid"},
                              true},
                    TPageCase{"pressure",
                              [](auto& P) { P.TreePresClick(); },
                              "Pressão do Óleo",
                              {"senseA", "senseB", "actD", "boiaMerid"},
                              true},
                    TPageCase{"fuel",
                              [](auto& P) { P.TreeFuelClick(); },
                              "Nível de Combustível",
                              {"senseA", "senseB", "actD", "senseC", "actE", "boiaMerid"},
                              true},
                    TPageCase{"speed",
                              [](auto& P) { P.TreeRpmClick(); },
                              "Velocidade do Motor (Rpm)",
                              {"spdSense", "senseA", "senseB", "senseC", "boiaMerid"},
                              false}),
    [](const auto& Info) { return std::string(Info.param.Item); });

TEST_F(Protection, RowsShowTheirWordsWithUnitMultiplierAndLimits) {
  auto& I = Form->Image;
  // With one decimal and a decimal comma, 15 reads "1,5 Bar", and the limits 5 and 40 read "0,5"
  // and "4,0".
  I.Parametro[69] = 15;  // tenths of a bar
  I.minVal[69] = 5;
  I.maxVal[69] = 40;
  // This row shows seconds as minutes and seconds: 90 gives "01:30" and the limit 300 gives
  // "05:00".
  I.Parametro[70] = 90;
  I.maxVal[70] = 300;
  Pages().TreePresClick();
  EXPECT_EQ((*this)["Sa"].Text, "1,5 Bar");
  EXPECT_EQ((*this)["sa1"].Text, "0,5");
  EXPECT_EQ((*this)["sa2"].Text, "4,0");
  EXPECT_EQ((*this)["Sb"].Text, "01:30");
  EXPECT_EQ((*this)["Sb2"].Text, "05:00");
  EXPECT_EQ((*this)["capSA"].Text, "Pressão Mínima");

  // The speed page multiplies the stored word by 5: 400 reads "2000 Rpm", and the limits 200 and
  // 600 read "1000" and "3000".
  I.Parametro[81] = 400;
  I.minVal[81] = 200;
  I.maxVal[81] = 600;
  Pages().TreeRpmClick();
  EXPECT_EQ((*this)["Sb"].Text, "2000 Rpm");
  EXPECT_EQ((*this)["sb1"].Text, "1000");
  EXPECT_EQ((*this)["Sb2"].Text, "3000");
  EXPECT_EQ((*this)["capSC"].Text, "Velocidade de Corte do Arranque\"");
  // The track of row B is now word 81.
  Form->Rows.TrackWheel(editor::RowB, -1);
  // One wheel step moves the stored word by one, from 400 to 399, not the displayed speed by one.
  // Row B showed word 70 on the pressure page, so this also proves that opening the speed page
  // rebound the track.
  EXPECT_EQ(I.Parametro[81], 399);
}

// Word and Value are set before the page opens, and Checked is the button that must then be on.
// Click is the handler to call next, after which StoredWord must hold Stored.
struct TRadioCase {
  const char* Name;
  std::function<void(editor::TProtectionPages&)> Open;
  int Word;
  std::uint16_t Value;
  const char* Checked;
  std::function<void(editor::TProtectionPages&)> Click;
  int StoredWord;
  std::uint16_t Stored;
};
void PrintTo(const TRadioCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class Radios : public Protection, public testing::WithParamInterface<TRadioCase> {};

TEST_P(Radios, PageChecksFromItsWordAndAClickStoresTheCode) {
  const auto& C = GetParam();
  auto& P = Form->Image.Parametro;
  P[C.Word] = C.Value;
  C.Open(Pages());
  EXPECT_TRUE((*this)[C.Checked].Checked);
  // This is a copy, not a reference, and it is taken after the page opens, so the loop below
  // measures the click alone.
  const auto Before = P;
  C.Click(Pages());
  EXPECT_EQ(P[C.StoredWord], C.Stored);
  for (int K = 0; K < static_cast<int>(P.size()); ++K) {
    if (K != C.StoredWord) {
      ASSERT_EQ(P[K], Before[K]) << "word " << K << " changed";
    }
  }
}

// Some starting values are not codes the clicks here store: 5 in word 67 must still check rbD1, 9
// in word 64 rbMF1 and 3 in word 77 rbE1.
INSTANTIATE_TEST_SUITE_P(
    Groups, Radios,
    testing::Values(TRadioCase{"TempAction1", [](auto& P) { P.TreeTempClick(); }, 67, 1, "rbD0",
                               [](auto& P) { P.rbD1Click(); }, 67, 2},
                    TRadioCase{"TempActionOther", [](auto& P) { P.TreeTempClick(); }, 67, 5, "rbD1",
                               [](auto& P) { P.rbD0Click(); }, 67, 1},
                    TRadioCase{"ColdEngine", [](auto& P) { P.TreeTempClick(); }, 64, 9, "rbMF1",
                               [](auto& P) { P.rbMF0Click(); }, 64, 0},
                    TRadioCase{"PressureAction", [](auto& P) { P.TreePresClick(); }, 71, 2, "rbD1",
                               [](auto& P) { P.rbD0Click(); }, 71, 1},
                    TRadioCase{"FuelLowAction", [](auto& P) { P.TreeFuelClick(); }, 75, 1, "rbD0",
                               [](auto& P) { P.rbD1Click(); }, 75, 2},
                    TRadioCase{"FuelCritical", [](auto& P) { P.TreeFuelClick(); }, 77, 3, "rbE1",
                               [](auto& P) { P.rbE0Click(); }, 77, 0},
                    TRadioCase{"SpeedSensor", [](auto& P) { P.TreeRpmClick(); }, 79, 2, "rbF0",
                               [](auto& P) { P.RbF1Click(); }, 79, 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Protection, CheckBoxMeansWhatEachPageSays) {
  auto& P = Form->Image.Parametro;
  // Bits 13 and 15 belong to none of the pages tested here and must survive every change, so a
  // handler that rewrote the whole word would fail.
  P[134] = 0b1010'0000'0000'0110;
  P[78] = 0;
  struct TCase {
    std::function<void()> Open;
    bool Shown;
    bool Set;
    std::uint16_t Flags;
    std::uint16_t Fuel;
  };
  // The rows build on each other and must stay in this order. Speed sets bit 0 (0110 to 0111),
  // temperature clears bit 2 (to 0011), and pressure clears bit 1 (to 0001). Fuel leaves word 134
  // alone and puts 1 in word 78.
  const TCase Cases[] = {
      {[&] { Pages().TreeRpmClick(); }, false, true, 0b1010'0000'0000'0111, 0},
      {[&] { Pages().TreeTempClick(); }, true, false, 0b1010'0000'0000'0011, 0},
      {[&] { Pages().TreePresClick(); }, true, false, 0b1010'0000'0000'0001, 0},
      {[&] { Pages().TreeFuelClick(); }, false, true, 0b1010'0000'0000'0001, 1},
  };
  for (const auto& C : Cases) {
    C.Open();
    EXPECT_EQ((*this)["boiaMerid"].Checked, C.Shown);
    // The same handler serves all four pages, so its target follows from the page opened just
    // before.
    Pages().boiaMeridChange(C.Set);
    EXPECT_EQ(P[134], C.Flags);
    EXPECT_EQ(P[78], C.Fuel);
  }
  EXPECT_EQ((*this)["boiaMerid"].Text, "Permitir Sensor de Nível J1939");
}

TEST_F(Protection, BuildingAPageLeavesTheChangeTrackingAsItWas) {
  Pages().TreeFuelClick();
  EXPECT_FALSE(Form->Timers.Timer3.Enabled()) << "no download yet: nothing to compare with";
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  // Timer3 must be running here, or the last check could not show that opening a page leaves it
  // on.
  ASSERT_TRUE(Form->Timers.Timer3.Enabled());
  Pages().TreeTempClick();
  EXPECT_TRUE(Form->Timers.Timer3.Enabled());
}
