#include "monitor/gauges.h"

#include <algorithm>
#include <cmath>

#include "editor/formatters.h"

namespace monitor {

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
  FModel[Def.Arc].EndAngle = std::min(A, FullAngle);
  const auto Value = static_cast<std::uint32_t>(std::lround(A * Def.FullScale / FullAngle));
  FModel[Def.Number].Text =
      Def.Casas == 0 ? std::to_string(Value) : editor::floattostr(Value, Def.Casas);
}

void TGauges::Timer8Timer() {
  for (int G : {Speed, Battery, Fuel}) Move(G);

  if (FImage.Registro[Gauges[Temperature].Word] > 120) {
    Angle[Temperature] = 0;
    FModel["gtemp"].EndAngle = 0;
    FModel["ntemp"].Text = "Erro";
    FModel["ntemp"].TextColor = ErrorColor;
  } else {
    Move(Temperature);
    FModel["ntemp"].TextColor = NumberColor;
  }
  // A pressure sensor error shows at once; the needle resumes from where it stood.
  if (FImage.Registro[Gauges[Pressure].Word] > 1200) {
    FModel["gpres"].EndAngle = 0;
    FModel["npres"].Text = "Erro";
  } else {
    Move(Pressure);
  }
}

}  // namespace monitor
