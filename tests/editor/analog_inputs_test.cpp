// The analog input pages: one input per quantity, the quantity settings and "Editar Curva".
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "params_fixture.h"

using namespace paramstest;

namespace {

// Checks how the three analog input pages share out the quantities and how a chosen quantity
// drives the curve editor. The helpers put type codes straight into the parameter image, and
// opening a page with TreeAnClick then turns them into button states, which are read back from the
// window model. The later tests follow a type click into the curve editor's quantity and base, and
// follow "Editar Curva" from the image into the editor's working words.
class AnalogInputs : public ParamsFixture {
 protected:
  // Input N keeps its type in word 90 + N. Writing the image directly leaves the buttons as they
  // were, so open a page afterwards before checking them.
  void Types(std::uint16_t In1, std::uint16_t In2, std::uint16_t In3) {
    auto& P = Form->Image.Parametro;
    P[91] = In1;
    P[92] = In2;
    P[93] = In3;
  }
  std::set<int> Disabled() {
    std::set<int> Codes;
    for (int N = 0; N < editor::TAnalogInputs::Types; ++N) {
      if (!Form->Model["rb" + std::to_string(N)].Enabled) Codes.insert(N);
    }
    return Codes;
  }
  // Gives -1 when no button is checked. A second checked button fails the test here, so callers
  // can compare a single code.
  int Checked() {
    int Found = -1;
    for (int N = 0; N < editor::TAnalogInputs::Types; ++N) {
      if (Form->Model["rb" + std::to_string(N)].Checked) {
        EXPECT_EQ(Found, -1) << "two type buttons checked";
        Found = N;
      }
    }
    return Found;
  }
};

// In1 to In3 are the types of the three inputs, Page is the input whose page is opened, and the
// last three fields are the expected button state.
struct TTypeCase {
  const char* Name;
  std::uint16_t In1, In2, In3;
  int Page;
  std::set<int> Disabled;
  int Checked;
  bool EditCurve;
};
void PrintTo(const TTypeCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class TypeButtons : public AnalogInputs, public testing::WithParamInterface<TTypeCase> {};

}  // namespace

TEST_P(TypeButtons, AQuantityAnotherInputMeasuresIsTakenInBothItsForms) {
  const auto& C = GetParam();
  Types(C.In1, C.In2, C.In3);
  Form->AnalogInputs.TreeAnClick(C.Page);
  EXPECT_EQ(Disabled(), C.Disabled);
  EXPECT_EQ(Checked(), C.Checked);
  EXPECT_EQ(Form->Model["SpeedButton4"].Enabled, C.EditCurve);
  EXPECT_EQ(Form->Model["Edit3"].Text, " Entrada Analógica " + std::to_string(C.Page) + " ");
  EXPECT_EQ(Form->Model["tabcontrol2"].ActivePage, "Tb3");
  EXPECT_TRUE(Form->Model["fileMngrUpload"].Visible);
}

// Codes 1 and 2, 3 and 4, 5 and 6 pair up as the two forms of one quantity, and the even form
// allows curve editing. In TwoCustomOthers, page 1 sees 4 and 6 on the other inputs, so 3, 4, 5
// and 6 are disabled while its own 2 stays checked. In SameQuantityTwiceHidesItsOwn, input 2's
// code 4 disables 3 as well, yet 3 remains checked on page 1.
INSTANTIATE_TEST_SUITE_P(
    Pages, TypeButtons,
    testing::Values(TTypeCase{"Pt100OnInput1", 1, 0, 0, 2, {1, 2}, 0, false},
                    TTypeCase{"AllDisabled", 0, 0, 0, 1, {}, 0, false},
                    TTypeCase{"AllDisabledInput3", 0, 0, 0, 3, {}, 0, false},
                    TTypeCase{"TwoCustomOthers", 2, 4, 6, 1, {3, 4, 5, 6}, 2, true},
                    TTypeCase{"Input3SeesInputs2And1", 0, 5, 4, 3, {5, 6}, 4, true},
                    TTypeCase{"SameQuantityTwiceHidesItsOwn", 3, 4, 0, 1, {3, 4}, 3, false},
                    TTypeCase{"UnknownCodesTakeNothing", 6, 9, 65535, 1, {}, 6, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(AnalogInputs, ATypeClickStoresItsCodeAndRecomputesThePage) {
  Types(1, 0, 5);
  Form->AnalogInputs.TreeAnClick(2);
  EXPECT_EQ(Disabled(), (std::set<int>{1, 2, 5, 6}));
  // The click carries just the code. The input it applies to is the page opened last, here input
  // 2, hence word 92.
  Form->AnalogInputs.rbClick(4);
  EXPECT_EQ(Form->Image.Parametro[92], 4);
  EXPECT_EQ(Checked(), 4);
  EXPECT_TRUE(Form->Model["SpeedButton4"].Enabled);
  // Choosing an even type also points the curve editor at that quantity and its controller base,
  // before any curve is opened.
  EXPECT_EQ(Form->Curve.selectedSensor, 4);
  EXPECT_EQ(Form->Curve.baseControlador, 4025);
  Form->AnalogInputs.rbClick(0);
  EXPECT_EQ(Form->Image.Parametro[92], 0);
  EXPECT_FALSE(Form->Model["SpeedButton4"].Enabled);
  EXPECT_EQ(Form->Image.Parametro[91], 1) << "the other inputs keep their types";
  EXPECT_EQ(Form->Image.Parametro[93], 5);
}

namespace {
struct TQuantityCase {
  std::uint16_t Code;
  const char* Title;
  const char* Axis5;
  const char* Axis12;
  const char* Unit;
  std::uint16_t Base;
  const char* Filter;
  const char* Extension;
  const char* Phrase;
};
void PrintTo(const TQuantityCase& C, std::ostream* Os) {
  *Os << "quantity " << C.Code;
}
class Quantities : public AnalogInputs, public testing::WithParamInterface<TQuantityCase> {};
}  // namespace

TEST_P(Quantities, EscalaAppliesTheQuantitysSettings) {
  const auto& C = GetParam();
  auto& E = Form->Curve;
  E.escala(C.Code);
  const auto& M = Form->Model;
  EXPECT_EQ(E.sensorAna, C.Code);
  EXPECT_EQ(M["nomeSensor"].Text, C.Title);
  EXPECT_EQ(M["Esc5"].Text, C.Axis5);
  EXPECT_EQ(M["Esc12"].Text, C.Axis12);
  EXPECT_EQ(E.unid, C.Unit);
  EXPECT_EQ(E.baseControlador, C.Base);
  EXPECT_EQ(Form->Files.saveSensorFilter, C.Filter);
  EXPECT_EQ(Form->Files.opensensorFilter, C.Filter);
  EXPECT_EQ(Form->Files.extension, C.Extension);
  EXPECT_EQ(Form->Form2.Phrase(), C.Phrase);
  // Any other code is kept as the quantity but changes no setting.
  E.escala(7);
  EXPECT_EQ(E.sensorAna, 7);
  EXPECT_EQ(M["nomeSensor"].Text, C.Title);
  EXPECT_EQ(E.baseControlador, C.Base);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, Quantities,
    testing::Values(TQuantityCase{2, "Sensor de Temperatura", "50°C", "120°C", "°C", 4000,
                                  "Sensor Temperatura|*.tsr", ".tsr", "a temperatura"},
                    TQuantityCase{4, "Sensor de Pressão", "5 Bar", "12 Bar", " Bar", 4025,
                                  "Sensor Pressão|*.psr", ".psr", "a pressão"},
                    TQuantityCase{6, "Bóia de Combustível", "50%", "120%", "%", 4050,
                                  "Sensor Combustível|*.fsr", ".fsr", "o nível"}));

TEST_F(AnalogInputs, StartUpShowsTheTemperatureCurve) {
  const auto& M = Form->Model;
  EXPECT_EQ(Form->Curve.sensorAna, 2);
  EXPECT_EQ(M["esc0"].Text, "0°C");
  EXPECT_EQ(M["Res9"].Text, "900ꭥ");
  EXPECT_EQ(Form->Files.extension, ".tsr");
  EXPECT_FALSE(M["okSensor"].Visible);
}

TEST_F(AnalogInputs, EditarCurvaOpensTheCurveOfTheSelectedQuantity) {
  auto& I = Form->Image;
  // The image holds three curves of 25 words end to end. Filling word K with 100 * K lets a value
  // reveal its index, and the largest, 7400, stays below the graph's limit of 9000.
  for (int K = 0; K < 75; ++K) I.anCurve[K] = static_cast<std::uint16_t>(100 * K);
  // First is where the quantity's curve starts: for code 4 the editor must show words 25 to 49,
  // which are 2500 to 4900.
  for (auto [Code, First] : {std::pair{2, 0}, {4, 25}, {6, 50}}) {
    Types(static_cast<std::uint16_t>(Code), 0, 0);
    Form->AnalogInputs.TreeAnClick(1);
    // Forced on so that the check below proves that opening a curve hides it.
    Form->Model["okSensor"].Visible = true;
    Form->Curve.SpeedButton4Click();
    for (int K = 0; K < 25; ++K) {
      ASSERT_EQ(I.ANsender[K], 100 * (First + K)) << Code;
      ASSERT_EQ(Form->Curve.Word(K), 100 * (First + K)) << Code;
    }
    EXPECT_FALSE(Form->Model["okSensor"].Visible);
    Form->ToolBar.FollowFileRule();  // as the window does after every event
    EXPECT_FALSE(Form->Model["fileMngrUpload"].Visible);
    EXPECT_EQ(Form->Model["tabcontrol2"].ActivePage, "Tb4");
  }
}
