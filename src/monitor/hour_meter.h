#pragma once

#include <array>
#include <cstdint>

#include "app/form_model.h"
#include "app/main_timers.h"

namespace monitor {

// The odometer-style hour meter: five hour columns and two minute columns, each a strip of
// digit glyphs moved so the wanted digit shows. A one-minute step rolls the changing columns
// up by one glyph over twenty 25 ms ticks; any other change jumps.
class THourMeter {
 public:
  static constexpr double Glyph = 27.6;  // height of one digit
  static constexpr double Step = 1.38;   // one roll tick: twenty make a glyph
  static constexpr int Columns = 7;
  // Columns left to right: hours ×10000, ×1000, ×100, ×10, ×1, minutes ×10, ×1.
  static constexpr const char* Names[Columns] = {"col_dm", "col_m",  "col_c", "col_d",
                                                 "col_u",  "col_dd", "col_uu"};

  THourMeter(app::TFormModel& Model, app::TMainTimers& Timers);

  void showHorim(std::uint32_t horimetro);  // minutes
  void Timer6Timer();
  // The remote-control button: the digits shown become the previous digits.
  void KeepShownDigits() { Previous = Shown; }

  std::array<std::uint8_t, Columns> Shown{};     // wdm, wm, wc, wd, wu, w_d, w_u
  std::array<std::uint8_t, Columns> Previous{};  // dmh, mh, ch, dh, uh, dm, um
  std::array<int, Columns> Roll{};               // posDM .. posUU
  std::uint32_t oldHorim = 0;

 private:
  app::TFormModel& FModel;
  app::TMainTimers& FTimers;
};

}  // namespace monitor
