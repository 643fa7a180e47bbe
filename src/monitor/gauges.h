#pragma once

#include <array>
#include <cstdint>

#include "app/form_model.h"
#include "params/parameter_image.h"

namespace monitor {

// The five round gauges of the status page. Each needle moves towards its word by at most
// 3 degrees a tick (20 ms), and its number is read back from the needle, so it rolls with it.
class TGauges {
 public:
  static constexpr double FullAngle = 270, MaxStep = 3;
  static constexpr std::uint32_t ErrorColor = 0xFFFE0101, NumberColor = 0xFF5B9A9B;

  struct TGauge {
    const char* Arc;     // the needle's arc
    const char* Number;  // the value under it
    int Word;            // Registro index
    double FullScale;
    int Casas;  // 0 integer, 1 tenths, 2 hundredths
  };
  static constexpr std::array<TGauge, 5> Gauges = {{
      {"grpm", "nrpm", 26, 2400, 0},
      {"gbat", "nbat", 32, 350, 1},
      {"gtemp", "ntemp", 27, 120, 0},
      {"gpres", "npres", 28, 1200, 2},
      {"glevel", "nlevel", 29, 100, 0},
  }};
  enum { Speed, Battery, Temperature, Pressure, Fuel };

  TGauges(app::TFormModel& Model, const params::TParameterImage& Image);

  // One tick: each needle a step nearer its word. False once every needle stands on its
  // word: the ticks can stop until a new reading comes.
  bool Timer8Timer();

  std::array<double, 5> Angle{};  // the needles as they stand

 private:
  bool Move(int G);  // true while the needle is not yet on its word

  app::TFormModel& FModel;
  const params::TParameterImage& FImage;
};

}  // namespace monitor
