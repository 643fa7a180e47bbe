/*
 * Keeps the tool bar's state as named controls in the form model, which the constructor declares
 * and the other methods then change by name. A tool button's look is its X offset, and Set writes
 * it together with Enabled so that picture and behaviour change in one step. The mouse handlers
 * move X alone, and only while the button is enabled. The three file layouts are shown or hidden
 * together, either directly or by the rule on the current editor page.
 */
#include "app/tool_bar.h"

#include <algorithm>
#include <utility>

namespace app {

TToolBar::TToolBar(TFormModel& Model) : FModel(Model) {
  auto Button = [&](const char* Name, const char* Hint) {
    TControl C;
    C.Hint = Hint;
    C.X = Disabled;
    C.Enabled = false;
    C.Width = 63;
    FModel.Declare(Name, C);
  };
  Button("Image1", "Baixar parâmetros");
  Button("Image2", "Enviar parâmetros para o controlador");
  Button("Image5", "Atualizar o controlador");
  Button("Image4", "Controle Remoto");
  Button("abrir", "Abrir parâmetros previamente salvos");
  Button("salvar", "Salvar os parâmetros no computador");
  // These two start enabled, unlike the other buttons, and no method here disables them later.
  FModel["abrir"].Enabled = FModel["salvar"].Enabled = true;
  FModel["abrir"].X = FModel["salvar"].X = Enabled;

  TControl Bar;
  Bar.Visible = false;
  FModel.Declare("fileMngr", Bar);
  for (const char* Layout : FileLayouts) FModel.Declare(Layout);
  TControl Frame;
  Frame.Width = 240;
  Frame.Fill = 0xFFE0E0E0;
  FModel.Declare("Rectangle3", Frame);
  FModel.Declare("barra").Fill = 0xFF1E801E;
  TControl Usb;
  Usb.X = UsbDisconnected;
  Usb.Width = 66;
  FModel.Declare("usb", Usb);
}

void TToolBar::Set(const char* Name, double X, bool IsEnabled) {
  auto& C = FModel[Name];
  C.X = X;
  C.Enabled = IsEnabled;
}

void TToolBar::habDn() {
  Set("Image1", Enabled, true);
  Set("Image5", Enabled, true);
  FModel["usb"].X = UsbConnected;
}

void TToolBar::disabDn() {
  Set("Image1", Disabled, false);
  Set("Image4", 1, false);
  Set("Image5", Disabled, false);
  FModel["usb"].X = UsbDisconnected;
}

void TToolBar::habUp() {
  Set("Image2", Enabled, true);
}
void TToolBar::disabUp() {
  Set("Image2", Disabled, false);
}

void TToolBar::showDialog(bool estado) {
  for (const char* Layout : FileLayouts) FModel[Layout].Visible = estado;
}

bool TToolBar::FileButtonsShown(const std::string& EditorPage) {
  return EditorPage != "Tb4";
}

void TToolBar::FollowFileRule() {
  // The page is read afresh on each call, so no copy of it can go stale here.
  const bool Shown = FileButtonsShown(std::as_const(FModel)["tabcontrol2"].ActivePage);
  for (const char* Layout : FileLayouts) FModel.Set(Layout, &TControl::Visible, Shown);
}

void TToolBar::SetPercent(double Value) {
  FPercent = Value;
  // With the frame at 240, 25 percent gives a width of 60. Below 0 the bar is empty and above 100
  // it stays at 240, while FPercent keeps the value as given.
  const double Full = FModel["Rectangle3"].Width;
  FModel["barra"].Width = std::clamp(Full * FPercent / 100.0, 0.0, Full);
}

// A disabled button gets no mouse events, so it keeps its disabled look.
void TToolBar::MouseDown(const char* Button) {
  if (FModel[Button].Enabled) FModel[Button].X = Pressed;
}

// Also serves a pointer that leaves without a press, since writing the enabled frame again changes
// nothing.
void TToolBar::MouseUpOrLeave(const char* Button) {
  if (FModel[Button].Enabled) FModel[Button].X = Enabled;
}

}  // namespace app
