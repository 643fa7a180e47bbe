#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "sim/models.h"
#include "sim/panel.h"

namespace sim {

inline constexpr std::uint16_t LiveStatusFirst = 14000;
inline constexpr std::size_t LiveStatusWords = 72;
using TLiveStatusBlock = std::array<std::uint16_t, LiveStatusWords>;

// Word offsets of the block from 14000, for the model and whoever reads it.
namespace word {
enum : std::size_t {
  wState = 0,
  wHourHigh = 1,
  wHourLow = 2,
  wStarts = 3,
  wLamps = 7,
  wMainsFF = 11,
  wMainsHz = 14,
  wGenFF = 15,
  wGenHz = 18,
  wLoadA = 19,
  wRpm = 27,
  wTemp = 28,
  wOil = 29,
  wFuel = 30,
  wBattery = 33,
  wMainsFN = 43,
  wGenFN = 46,
  wKw = 56,
  wKvar = 59,
  wPf = 62,
  wKva = 69
};
}  // namespace word

// Bits of the lamp word 14007.
namespace lamp {
inline constexpr std::uint16_t Auto = 1u << 0, Manual = 1u << 1, Inhibited = 1u << 2,
                               MainsSwitch = 1u << 3, GeneratorSwitch = 1u << 4, Warning = 1u << 5,
                               Failure = 1u << 6, EngineBlink = 1u << 7, EngineOn = 1u << 8,
                               GeneratorBlink = 1u << 9, GeneratorOk = 1u << 10,
                               MainsBlink = 1u << 11, MainsOk = 1u << 12, Busbar = 1u << 14;
}

// What the controller measures, moving with time: mains with a little noise, the generator
// and engine following the panel's run sequence, the load's currents and powers on whichever
// source carries it, the engine warming and burning fuel, and the hour meter counting while
// the engine runs. The noise comes from a fixed seed, so a run is repeatable.
class TLiveStatus {
 public:
  explicit TLiveStatus(const TModelInfo& Model);

  // Moves time on by Seconds (the caller keeps the steps short).
  void Advance(double Seconds, const TPanel& Panel);

  // Registers 14000..14071 as they read now.
  TLiveStatusBlock Words(const TPanel& Panel, std::uint16_t Starts, bool Warning) const;

  std::uint32_t HourMeterSeconds() const { return static_cast<std::uint32_t>(FHourMeter); }
  void SetHourMeterSeconds(std::uint32_t Seconds) { FHourMeter = Seconds; }
  double Temperature() const { return FTemperature; }
  double Fuel() const { return FFuel; }

 private:
  double Noise(std::size_t Channel, double Amplitude) const;

  TModelInfo FModel;
  double FHourMeter = 1234.0 * 3600;
  double FTemperature = 25.0;  // °C
  double FFuel = 78.0;         // percent
  std::mt19937 FRandom{20240601};
  std::array<double, 24> FJitter{};  // -1 .. 1, drawn afresh at every step
};

}  // namespace sim
