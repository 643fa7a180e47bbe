#include "params/tree_builder.h"

#include "app/controller_registers.h"

namespace params {

namespace {
bool bitTest(std::uint16_t Word, int Bit) {
  return (Word >> Bit) & 1u;
}
}  // namespace

TTreeBuilder::TTreeBuilder(app::TFormModel& Model, app::TToolBar& ToolBar, app::TMainTimers& Timers,
                           TParameterImage& Image, TControllerRequests& Requests)
    : FModel(Model), FToolBar(ToolBar), FTimers(Timers), FImage(Image), FRequests(Requests) {
  FModel.Declare("Feriados", app::Captioned("Feriados", false));
  FModel.Declare("TabItem19");
}

void TTreeBuilder::showPar() {
  const std::uint16_t A = FImage.Hold[17], B = FImage.Hold[18];
  tipoMotor = bitTest(B, 6);
  feedCRD = bitTest(A, 1);
  feedCGR = bitTest(A, 3);
  crd_cgr = bitTest(B, 15);
  hp = bitTest(B, 7);
  pp = bitTest(B, 8);
  hs = bitTest(B, 9);
  fer = bitTest(B, 14);
  // The items that follow the other capability bits join with the pages they open.
  FModel["Feriados"].Visible = fer;
  if (fer) FRequests.Read(reg::Holidays, reg::HolidaysReadCount);
  FModel["TreeView1"].Visible = true;
  FModel["modulo"].Expanded = true;
  FToolBar.habDn();
}

void TTreeBuilder::hidePar() {
  // The engine-protection sections join here with their pages.
  auto& Curve = FModel["curva"];
  Curve.Visible = true;
  Curve.X = 0;
  Curve.Y = 0;
  FTimers.timeStr.SetEnabled(false);
}

}  // namespace params
