#include "monitor/hour_meter.h"

#include <cmath>

namespace monitor {

namespace {
constexpr int MinutesTens = 5, MinutesUnits = 6;
constexpr int RollTicks = 20;
// Where a roll leaves a column: on the trailing "0" below its last digit (the minutes-tens
// strip "01234500000" rolls from 5 onto its seventh glyph).
constexpr double TrailingDigits = -THourMeter::Glyph * 10,
                 TrailingMinutesTens = -THourMeter::Glyph * 6;
}  // namespace

THourMeter::THourMeter(app::TFormModel& Model, app::TMainTimers& Timers)
    : FModel(Model), FTimers(Timers) {
  for (const char* N : Names) FModel.Declare(N);
  FTimers.Timer6.OnTimer = [this] { Timer6Timer(); };
}

void THourMeter::showHorim(std::uint32_t horimetro) {
  for (int C = 0; C < Columns; ++C) {
    auto& Y = FModel[Names[C]].Y;
    const double Trailing = C == MinutesTens ? TrailingMinutesTens : TrailingDigits;
    if (std::abs(Y - Trailing) < 0.5) Y = 0;
  }
  auto Hours = static_cast<std::uint16_t>(horimetro / 60);
  const auto Minutes = horimetro % 60;
  std::array<std::uint8_t, Columns> Digits{};
  for (int C = 4; C >= 0; --C) {
    Digits[C] = static_cast<std::uint8_t>(Hours % 10);
    Hours = static_cast<std::uint16_t>(Hours / 10);
  }
  Digits[MinutesTens] = static_cast<std::uint8_t>(Minutes / 10);
  Digits[MinutesUnits] = static_cast<std::uint8_t>(Minutes % 10);

  if (horimetro == oldHorim + 1) {
    Roll[MinutesUnits] = RollTicks;
    for (int C = 0; C < Columns; ++C) {
      if (C != MinutesUnits && Digits[C] != Previous[C]) Roll[C] = RollTicks;
    }
    FTimers.Timer6.SetEnabled(true);
  } else {
    for (int C = 0; C < Columns; ++C) {
      Roll[C] = 0;
      FModel[Names[C]].Y = -Glyph * Digits[C];
    }
    FTimers.Timer6.SetEnabled(false);
  }
  Shown = Digits;
  Previous = Digits;
  oldHorim = horimetro;
}

void THourMeter::Timer6Timer() {
  for (int C = 0; C < Columns; ++C) {
    if (Roll[C] == 0) continue;
    auto& Y = FModel[Names[C]].Y;
    Y -= Step;
    // At the end of a roll the column sits exactly on its glyph, so no drift builds up.
    if (--Roll[C] == 0) Y = -Glyph * std::round(-Y / Glyph);
  }
  if (Roll[MinutesUnits] == 0) FTimers.Timer6.SetEnabled(false);
}

}  // namespace monitor
