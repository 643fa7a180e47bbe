#include "monitor/gauges.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "editor/formatters.h"

namespace monitor {

namespace {
// The gauges tick fifty times a second and mostly stand still: a control is handed out for
// change only when it really changes, so the window need not look at the form otherwise.
void SetAngle(app::TFormModel& Model, const char* Name, double Angle) {
  if (std::as_const(Model)[Name].EndAngle != Angle) Model[Name].EndAngle = Angle;
}
void SetText(app::TFormModel& Model, const char* Name, const std::string& Text) {
  if (std::as_const(Model)[Name].Text != Text) Model[Name].Text = Text;
}
void SetColour(app::TFormModel& Model, const char* Name, std::uint32_t Colour) {
  if (std::as_const(Model)[Name].TextColor != Colour) Model[Name].TextColor = Colour;
}
}  // namespace

TGauges::TGauges(app::TFormModel& Model, const params::TParameterImage& Image)
    : FModel(Model), FImage(Image) {
  for (const TGauge& G : Gauges) {
    FModel.Declare(G.Number, app::Captioned("0")).TextColor = NumberColor;
  }
}

void TGauges::Move(int G) {
  const TGauge& Def = Gauges[static_cast<std::size_t>(G)];
  const float Target =
      static_cast<float>(FullAngle) / static_cast<float>(Def.FullScale) * FImage.Registro[Def.Word];
  double& A = Angle[static_cast<std::size_t>(G)];
  A = Target > A ? std::min<double>(A + MaxStep, Target) : std::max<double>(A - MaxStep, Target);
  SetAngle(FModel, Def.Arc, std::min(A, FullAngle));
  const auto Value = static_cast<std::uint32_t>(std::lround(A * Def.FullScale / FullAngle));
  SetText(FModel, Def.Number,
          Def.Casas == 0 ? std::to_string(Value) : editor::floattostr(Value, Def.Casas));
}

void TGauges::Timer8Timer() {
  for (int G : {Speed, Battery, Fuel}) Move(G);

  if (FImage.Registro[Gauges[Temperature].Word] > 120) {
    Angle[Temperature] = 0;
    SetAngle(FModel, "gtemp", 0);
    SetText(FModel, "ntemp", "Erro");
    SetColour(FModel, "ntemp", ErrorColor);
  } else {
    Move(Temperature);
    SetColour(FModel, "ntemp", NumberColor);
  }
  // A pressure sensor error shows at once; the needle resumes from where it stood.
  if (FImage.Registro[Gauges[Pressure].Word] > 1200) {
    SetAngle(FModel, "gpres", 0);
    SetText(FModel, "npres", "Erro");
  } else {
    Move(Pressure);
  }
}

}  // namespace monitor
