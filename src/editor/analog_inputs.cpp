/*
 * Runs the page on which one of the three analog inputs gets its sensor type, stored in the
 * parameter image. TreeAnClick opens the page and sets FRows.Base, base2 and base3; rbClick needs
 * them to know which word to write and which two to compare with. Both end in sensoreCheck, which
 * sets the buttons from the three values and hands the type to the curve editor.
 */
#include "editor/analog_inputs.h"

#include <string>

namespace editor {

namespace {

// The position is the type code written to the image and the number of the button, so the order
// must not change.
constexpr const char* TypeTexts[TAnalogInputs::Types] = {
    "Desativada",
    "Sensor de Temperatura PT100",
    "Sensor de Temperatura Custom",
    "Sensor de Pressão 0-10 Bar",
    "Sensor de Pressão Custom",
    "Sensor de Nível MeridLSR",
    "Sensor de Nível Custom",
};

std::string TypeButton(int Code) {
  return "rb" + std::to_string(Code);
}

// The words of the shown input first, then the other two.
struct TInputWords {
  std::int32_t Base, base2, base3;
};
// Indexed by input number minus one. The order of the other two words does not matter, as
// sensoreCheck treats them alike.
constexpr TInputWords InputWords[] = {{91, 92, 93}, {92, 91, 93}, {93, 92, 91}};

std::string InputTitle(int k) {
  return " Entrada Analógica " + std::to_string(k) + " ";
}

}  // namespace

TAnalogInputs::TAnalogInputs(app::TFormModel& Model, app::TToolBar& ToolBar,
                             app::TMainTimers& Timers, params::TParameterImage& Image,
                             TPageArea& PageArea, TValueRows& Rows, TCurveEditor& Curve)
    : FModel(Model),
      FToolBar(ToolBar),
      FTimers(Timers),
      FImage(Image),
      FArea(PageArea),
      FRows(Rows),
      FCurve(Curve) {
  FModel.Declare("Tb3");
  FModel.Declare("Edit3");
  for (int N = 0; N < Types; ++N) FModel.Declare(TypeButton(N), app::Captioned(TypeTexts[N]));
  // Stays disabled until sensoreCheck finds a custom type chosen.
  FModel.Declare("SpeedButton4", app::Captioned("Editar Curva")).Enabled = false;
}

void TAnalogInputs::TreeAnClick(int k) {
  if (k < 1 || k > 3) return;
  // The change tracking does not look at the image while the page is being built.
  const bool Tracking = FTimers.Timer3.Enabled();
  FTimers.Timer3.SetEnabled(false);
  FArea.hidePar();
  FArea.ShowPage("Tb3");
  const TInputWords& W = InputWords[k - 1];
  // Marks which input is shown; rbClick writes to this word.
  FRows.Base = W.Base;
  base2 = W.base2;
  base3 = W.base3;
  FModel["Edit3"].Text = InputTitle(k);
  const auto& P = FImage.Parametro;
  sensoreCheck(P[W.Base], P[base2], P[base3]);
  // Puts back the earlier state instead of switching on, so tracking that was off stays off.
  FTimers.Timer3.SetEnabled(Tracking);
}

std::vector<TPageWord> TAnalogInputs::Layout() {
  std::vector<TPageWord> L;
  for (int k = 1; k <= 3; ++k) {
    TPageWord W;
    W.Word = InputWords[k - 1].Base;
    W.Item = "TreeAn" + std::to_string(k);
    // Drops the space InputTitle puts at each end.
    W.Title = InputTitle(k).substr(1, InputTitle(k).size() - 2);
    W.Caption = W.Title;
    L.push_back(W);
  }
  return L;
}

void TAnalogInputs::rbClick(int Code) {
  if (Code < 0 || Code >= Types) return;
  if (FRows.Base < 91 || FRows.Base > 93) return;  // no analog input page shown
  auto& P = FImage.Parametro;
  // Written before the check, which reads the new type back from the image.
  P[FRows.Base] = static_cast<std::uint16_t>(Code);
  sensoreCheck(P[FRows.Base], P[base2], P[base3]);
}

void TAnalogInputs::sensoreCheck(std::uint16_t val, std::uint16_t val2, std::uint16_t val3) {
  if (val < Types) {
    for (int N = 0; N < Types; ++N) FModel[TypeButton(N)].Checked = (N == val);
  }
  // Everything is enabled first, to lift the blocks left by the input shown before.
  for (int N = 0; N < Types; ++N) FModel[TypeButton(N)].Enabled = true;
  // A quantity another input measures is taken in both its forms; "Desativada" never is.
  for (std::uint16_t Other : {val2, val3}) {
    // Type 0 blocks nothing, so several inputs can be off at once.
    if (Other < 1 || Other >= Types) continue;
    // Odd codes are the fixed form and the next even code its custom form: 3 pairs with 4, and 6
    // with 5.
    const int Sibling = Other % 2 == 1 ? Other + 1 : Other - 1;
    FModel[TypeButton(Other)].Enabled = false;
    FModel[TypeButton(Sibling)].Enabled = false;
  }
  // The even types are the custom ones, the only ones whose curve can be edited.
  FModel["SpeedButton4"].Enabled =
      FModel["rb2"].Checked || FModel["rb4"].Checked || FModel["rb6"].Checked;
  FCurve.selectedSensor = val;
  FCurve.escala(val);
}

}  // namespace editor
