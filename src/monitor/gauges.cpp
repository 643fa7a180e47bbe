/*
 * Animates the gauges from the raw words in FImage. Each tick Move brings a needle's angle closer
 * to its word and derives the printed number from that angle; Angle carries the position between
 * ticks. The result of Timer8Timer tells the caller whether another tick is needed.
 */
#include "monitor/gauges.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "editor/formatters.h"

namespace monitor {

TGauges::TGauges(app::TFormModel& Model, const params::TParameterImage& Image)
    : FModel(Model), FImage(Image) {
  for (const TGauge& G : Gauges) {
    FModel.Declare(G.Number, app::Captioned("0")).TextColor = NumberColor;
  }
}

bool TGauges::Move(int G) {
  const TGauge& Def = Gauges[static_cast<std::size_t>(G)];
  const float Target =
      static_cast<float>(FullAngle) / static_cast<float>(Def.FullScale) * FImage.Registro[Def.Word];
  double& A = Angle[static_cast<std::size_t>(G)];
  // The last step lands on Target itself, which makes the exact comparison below reliable. A speed
  // of 1800 gives 202.5 degrees, reached from 0 in 68 ticks.
  A = Target > A ? std::min<double>(A + MaxStep, Target) : std::max<double>(A - MaxStep, Target);
  const bool Moving = A != Target;
  // Only the drawn arc stops at 270 degrees. A speed of 2600 settles at 292.5, so the number still
  // reads 2600.
  FModel.Set(Def.Arc, &app::TControl::EndAngle, std::min(A, FullAngle));
  const auto Value = static_cast<std::uint32_t>(std::lround(A * Def.FullScale / FullAngle));
  FModel.Set(Def.Number, &app::TControl::Text,
             Def.Casas == 0 ? std::to_string(Value) : editor::floattostr(Value, Def.Casas));
  return Moving;
}

bool TGauges::Timer8Timer() {
  bool Moving = false;
  // Move stands first in the || so that it runs for each gauge even when an earlier one is already
  // moving.
  for (int G : {Speed, Battery, Fuel}) Moving = Move(G) || Moving;

  if (FImage.Registro[Gauges[Temperature].Word] > 120) {
    // The needle restarts from zero once the reading is valid again.
    Angle[Temperature] = 0;
    FModel.Set("gtemp", &app::TControl::EndAngle, 0.0);
    FModel.Set("ntemp", &app::TControl::Text, std::string("Erro"));
    FModel.Set("ntemp", &app::TControl::TextColor, ErrorColor);
  } else {
    Moving = Move(Temperature) || Moving;
    FModel.Set("ntemp", &app::TControl::TextColor, NumberColor);
  }
  // A pressure sensor error shows at once; the needle resumes from where it stood.
  if (FImage.Registro[Gauges[Pressure].Word] > 1200) {
    FModel.Set("gpres", &app::TControl::EndAngle, 0.0);
    FModel.Set("npres", &app::TControl::Text, std::string("Erro"));
  } else {
    Moving = Move(Pressure) || Moving;
  }
  return Moving;
}

}  // namespace monitor
