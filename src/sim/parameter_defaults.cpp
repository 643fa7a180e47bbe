#include "sim/parameter_defaults.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

struct TWordDefault {
  std::size_t Word;
  std::uint16_t Value, Min, Max;
};

// Raw values in the units the suite shows them in: volts, seconds, tenths of a hertz, the
// quantity divided by 5, codes, minutes of the day.
constexpr TWordDefault Limited[] = {
    {1, 190, 150, 240},
    {2, 5, 0, 600},
    {3, 250, 200, 300},
    {4, 5, 0, 600},
    {5, 60, 0, 900},
    {6, 0, 0, 2},
    {7, 0, 0, 2},
    {8, 30, 0, 600},
    {9, 190, 150, 240},
    {10, 10, 0, 600},
    {11, 1, 1, 2},
    {12, 250, 200, 300},
    {13, 5, 0, 600},
    {14, 2, 1, 2},
    {15, 10, 0, 300},
    {16, 0, 0, 2},
    {17, 0, 0, 2},
    {18, 570, 450, 600},
    {19, 5, 0, 600},
    {20, 1, 1, 2},
    {21, 630, 600, 700},
    {22, 5, 0, 600},
    {23, 2, 1, 2},
    {24, 1, 0, 1},
    {25, 40, 1, 1000},
    {26, 40, 1, 1000},
    {27, 30, 0, 600},
    {28, 1, 1, 2},
    {29, 0, 0, 10},
    {30, 5, 0, 600},
    {31, 3, 1, 10},
    {32, 5, 1, 30},
    {33, 10, 1, 60},
    {34, 0, 0, 3},
    {35, 120, 0, 1800},
    // Auxiliary inputs 1..6: function, logic, delay. Input 1 is the emergency stop.
    {36, 1, 0, 20},
    {37, 1, 0, 1},
    {38, 0, 0, 600},
    {39, 2, 0, 20},
    {40, 0, 0, 1},
    {41, 2, 0, 600},
    {42, 3, 0, 20},
    {43, 0, 0, 1},
    {44, 5, 0, 600},
    {45, 0, 0, 20},
    {46, 0, 0, 1},
    {47, 0, 0, 600},
    {48, 0, 0, 20},
    {49, 0, 0, 1},
    {50, 0, 0, 600},
    {51, 0, 0, 20},
    {52, 0, 0, 1},
    {53, 0, 0, 600},
    {54, 1, 1, 2},
    // Auxiliary outputs 1..6.
    {55, 1, 0, 15},
    {56, 2, 0, 15},
    {57, 3, 0, 15},
    {58, 5, 0, 15},
    {59, 0, 0, 15},
    {60, 0, 0, 15},
    {61, 15, 0, 120},
    {62, 0, 0, 1},
    // Engine protections.
    {63, 40, 0, 80},
    {64, 0, 0, 1},
    {65, 95, 60, 120},
    {66, 5, 0, 60},
    {67, 1, 1, 2},
    {68, 0, 0, 1},
    {69, 10, 0, 100},
    {70, 5, 0, 60},
    {71, 2, 1, 2},
    {72, 0, 0, 1},
    {73, 19, 0, 24},
    {74, 5, 0, 20},
    {75, 1, 1, 2},
    {76, 2, 0, 20},
    {77, 1, 0, 1},
    {78, 0, 0, 1},
    {79, 0, 0, 1},
    {80, 118, 1, 400},
    {81, 420, 300, 600},
    {82, 100, 40, 200},
    // Maintenance every 250 running hours, with a warning on the display.
    {83, 2, 0, 2},
    {84, 25, 1, 100},
    {85, 1, 0, 1},
    {86, 10, 0, 120},
    {87, 30, 1, 2000},
    {88, 0, 0, 1},
    {89, 0, 0, 1},
    {90, 0, 0, 1},
    // Analog inputs: custom temperature, custom pressure, custom fuel level.
    {91, 2, 0, 6},
    {92, 4, 0, 6},
    {93, 6, 0, 6},
};

constexpr TWordDefault Unlimited[] = {
    {114, 40, 0, 0},
    {115, 40, 0, 0},  // mains and generator CTs: 200/5 A
    {119, 1080, 0, 0},
    {120, 1260, 0, 0},
    {121, 0, 0, 0},
    {122, 0, 0, 0},  // peak hours 18:00-21:00
    {123, 600, 0, 0},
    {124, 630, 0, 0},
    {125, 0, 0, 0},
    {126, 0, 0, 0},  // periodic start
    {127, 420, 0, 0},
    {128, 1080, 0, 0},
    {129, 0, 0, 0},  // service hours
    // Every named event selected: 60 bits over words 130..133.
    {130, 0xFFFF, 0, 0},
    {131, 0xFFFF, 0, 0},
    {132, 0xFFFF, 0, 0},
    {133, 0x0FFF, 0, 0},
    {134, 0x0003, 0, 0},
};

std::uint16_t Tenths(double Ohms) {
  return static_cast<std::uint16_t>(std::clamp(std::lround(Ohms * 10), 0L, 9000L));
}

// A water-temperature thermistor (resistance falls as it warms), a 10..184 Ω oil-pressure
// sender, and a 10..180 Ω fuel float; 25 points at x = 0, 5, .. 120.
std::vector<std::uint16_t> Curves() {
  std::vector<std::uint16_t> C;
  for (int K = 0; K < 25; ++K) {
    const double Kelvin = 273.15 + 5.0 * K;
    C.push_back(Tenths(291.0 * std::exp(3964.6 * (1 / Kelvin - 1 / 313.15))));
  }
  for (int K = 0; K < 25; ++K) C.push_back(Tenths(10.0 + 17.4 * (0.5 * K)));  // bar
  for (int K = 0; K < 25; ++K) C.push_back(Tenths(10.0 + 1.7 * (5.0 * K)));   // percent
  return C;
}

std::uint16_t Holiday(int Month, int Day) {
  return static_cast<std::uint16_t>(Month * 32 + Day);
}

}  // namespace

TFactorySettings FactorySettings(const TModelInfo& Model) {
  TFactorySettings S;
  S.Parameters.assign(ParameterWords, 0);
  S.LowerLimits.assign(LimitWords, 0);
  S.UpperLimits.assign(LimitWords, 1);
  for (const auto& D : Limited) {
    S.Parameters[D.Word - 1] = D.Value;
    S.LowerLimits[D.Word - 1] = D.Min;
    S.UpperLimits[D.Word - 1] = D.Max;
  }
  for (const auto& D : Unlimited) S.Parameters[D.Word - 1] = D.Value;
  // The function and engine codes cannot go beyond what the model names.
  for (std::size_t W = 36; W <= 51; W += 3) S.UpperLimits[W - 1] = Model.MaxInputFunction;
  for (std::size_t W = 55; W <= 60; ++W) S.UpperLimits[W - 1] = Model.MaxOutputFunction;
  S.UpperLimits[29 - 1] = Model.MaxEngineType;
  for (std::size_t W = 55; W <= 60; ++W)
    S.Parameters[W - 1] = std::min<std::uint16_t>(S.Parameters[W - 1], Model.MaxOutputFunction);
  S.Curves = Curves();
  S.Holidays.assign(HolidayWords, 0);
  const std::uint16_t Days[] = {Holiday(1, 1),   Holiday(4, 21), Holiday(5, 1),   Holiday(9, 7),
                                Holiday(10, 12), Holiday(11, 2), Holiday(11, 15), Holiday(12, 25)};
  std::copy(std::begin(Days), std::end(Days), S.Holidays.begin());
  S.Holidays[15] = 0x0001;  // no peak-hour run on holidays
  S.Holidays[16] = std::size(Days);
  return S;
}

}  // namespace sim
