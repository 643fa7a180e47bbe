/*
 * Models the plant in two halves. Advance is the part that changes state: it draws fresh noise and
 * moves the hour meter, fuel and temperature on. Words is const and turns that state, with the
 * panel it is handed, into registers, so repeated calls with the same arguments give the same
 * block until the next Advance. Words it does not fill, or that the model does not measure, stay
 * 0.
 */
#include "sim/live_status.h"

#include <algorithm>
#include <cmath>

namespace sim {

using namespace word;

namespace {

constexpr double Sqrt3 = 1.7320508075688772;
constexpr double Ambient = 25.0;
constexpr double WorkingTemperature = 85.0;
constexpr double WarmUpSeconds = 180.0;      // time constant while running
constexpr double CoolingSeconds = 900.0;     // time constant at rest
constexpr double FuelPerSecond = 0.25 / 60;  // percent of the tank

// Noise channels.
enum : std::size_t {
  // Indexes into FJitter. nMains, nGen and nLoad each own three slots because the phase number is
  // added to them, so a new channel must not land in those gaps or go past the array's 24 entries.
  nMains = 0,
  nMainsHz = 3,
  nGen = 4,
  nGenHz = 7,
  nLoad = 8,
  nRpm = 11,
  nOil = 12,
  nBattery = 13,
  nPf = 14
};

// Rounds, then clamps, so noise that pushes a small reading below zero gives 0 instead of wrapping
// to a value near 65535.
std::uint16_t Word(double V) {
  return static_cast<std::uint16_t>(std::clamp(std::lround(V), 0L, 65535L));
}

// Per-phase offsets in tenths, so the three phases never read alike.
constexpr double PhaseVolts[3] = {0, -6, 4};
// Unlike the offsets above, these two rows are absolute values: amperes and power factors.
constexpr double LoadAmps[3] = {65.0, 62.0, 68.0};
constexpr double PowerFactor[3] = {0.92, 0.91, 0.93};

}  // namespace

TLiveStatus::TLiveStatus(const TModelInfo& Model) : FModel(Model) {}

double TLiveStatus::Noise(std::size_t Channel, double Amplitude) const {
  return FJitter[Channel] * Amplitude;
}

void TLiveStatus::Advance(double Seconds, const TPanel& Panel) {
  if (Seconds <= 0) return;
  std::uniform_real_distribution<double> Uniform(-1.0, 1.0);
  // Every slot is redrawn, used or not, so the random sequence depends on the number of steps
  // alone and not on the model or panel.
  for (auto& J : FJitter) J = Uniform(FRandom);
  const bool Turning = Panel.Engine() != TEngine::Stopped;
  if (Panel.GeneratorUp()) FHourMeter += Seconds;
  // Fuel burns in every state but Stopped, cranking included, while the hour meter above needs the
  // generator up.
  if (Turning) FFuel = std::max(FFuel - FuelPerSecond * Seconds, 0.0);
  const double Target = Panel.GeneratorUp() ? WorkingTemperature : Ambient;
  const double Tau = Panel.GeneratorUp() ? WarmUpSeconds : CoolingSeconds;
  // The exact solution of a first-order lag, so it cannot overshoot however long the step. From 25
  // degrees, 180 s of running closes 63% of the 60 degree gap and gives about 62.9.
  FTemperature += (Target - FTemperature) * (1.0 - std::exp(-Seconds / Tau));
}

TLiveStatusBlock TLiveStatus::Words(const TPanel& Panel, std::uint16_t Starts, bool Warning) const {
  TLiveStatusBlock W{};
  const double Speed = Panel.Speed();
  const bool Phases3 = FModel.MeasuresThreePhases;
  const int PhaseCount = Phases3 ? 3 : 1;

  W[wState] = static_cast<std::uint16_t>(Panel.Engine());
  const auto Hours = static_cast<std::uint32_t>(FHourMeter);
  // Despite the name, the count is in seconds. The initial 1234 h are 4442400 s, stored as 67 and
  // 51488.
  W[wHourHigh] = static_cast<std::uint16_t>(Hours >> 16);
  W[wHourLow] = static_cast<std::uint16_t>(Hours & 0xFFFF);
  W[wStarts] = Starts;

  // Phase-to-neutral voltages in volts; 0 where there is nothing to measure.
  double Mains[3] = {}, Gen[3] = {};
  if (FModel.MeasuresMains) {
    for (int P = 0; P < 3; ++P) Mains[P] = 220.0 + (PhaseVolts[P] + Noise(nMains + P, 3)) / 10;
    W[wMainsHz] = Word(600 + Noise(nMainsHz, 1));
  }
  // The voltage builds up over the upper half of the speed range, as the excitation does.
  const double Excitation = Panel.GeneratorUp() ? 1.0 : std::clamp((Speed - 0.5) * 2, 0.0, 1.0);
  // At half speed or below the excitation is 0 and the generator words, frequency included, stay
  // 0. At 0.75 it is 0.5, giving half voltage but 45.0 Hz, as the frequency follows speed
  // directly.
  if (Excitation > 0) {
    for (int P = 0; P < 3; ++P)
      Gen[P] = Excitation * (221.0 + (PhaseVolts[P] + Noise(nGen + P, 5)) / 10);
    W[wGenHz] = Word(600 * Speed + Noise(nGenHz, 2));
  }
  for (int P = 0; P < 3; ++P) {
    const int Next = (P + 1) % 3;
    // Line voltages from the two phases they join (balanced phases are 120° apart).
    const double MainsLine = (Mains[P] + Mains[Next]) / 2 * Sqrt3;
    const double GenLine = (Gen[P] + Gen[Next]) / 2 * Sqrt3;
    // Tenths of a volt: without noise, phases of 220.0 and 219.4 V average 219.7, times the root
    // of three is 380.5 V, stored as 3805.
    W[wMainsFF + P] = Word(MainsLine * 10);
    if (P < PhaseCount) W[wGenFF + P] = Word(GenLine * 10);
    if (Phases3) {
      W[wMainsFN + P] = Word(Mains[P] * 10);
      W[wGenFN + P] = Word(Gen[P] * 10);
    }
  }

  // The load sits on whichever source's switch is closed.
  const bool OnMains = Panel.MainsSwitch() && FModel.MeasuresMains;
  const bool OnGen = Panel.GeneratorSwitch() && Panel.GeneratorUp();
  // The generator wins if both switches are closed; with no live source the load words stay 0.
  const double* Source = OnGen ? Gen : OnMains ? Mains : nullptr;
  if (Source) {
    for (int P = 0; P < PhaseCount; ++P) {
      const double Amps = LoadAmps[P] + Noise(nLoad + P, 0.5);
      W[wLoadA + P] = Word(Amps * 10);
      if (!Phases3) continue;
      // One noise channel serves all three phases, so their power factors drift together.
      const double Pf = std::clamp(PowerFactor[P] + Noise(nPf, 0.005), 0.0, 1.0);
      const double Kva = Source[P] * Amps / 1000;
      const double Kw = Kva * Pf;
      W[wKw + P] = Word(Kw * 10);
      W[wKva + P] = Word(Kva * 10);
      // Reactive power from the power triangle; the max keeps rounding from putting a negative
      // number under the root. At 220 V, 65 A and 0.92 the words are 132 kW, 143 kVA and 56 kvar,
      // all in tenths.
      W[wKvar + P] = Word(std::sqrt(std::max(Kva * Kva - Kw * Kw, 0.0)) * 10);
      W[wPf + P] = Word(Pf * 100);
    }
  }

  // Engine gauges; a transfer switch has no engine sensors of its own.
  if (FModel.DrivesEngine) {
    if (Speed > 0) {
      W[wRpm] = Word(1800 * Speed + Noise(nRpm, 5));
      // Pressure grows with the square of speed and drops 0.8 per degree above ambient: 450 cold
      // and 402 at 85 degrees, both at full speed. A hot engine turning slowly would go negative,
      // which Word holds at 0.
      W[wOil] = Word(450 * Speed * Speed - (FTemperature - Ambient) * 0.8 + Noise(nOil, 3));
    }
    W[wTemp] = Word(FTemperature);
    W[wFuel] = Word(FFuel);
  }
  const double Battery = Panel.Engine() == TEngine::Cranking ? 10.8
                         : Panel.GeneratorUp()               ? 13.8
                                                             : 12.7;
  W[wBattery] = Word(Battery * 10 + Noise(nBattery, 1));

  std::uint16_t L = 0;
  switch (Panel.Mode()) {
    case TMode::Auto:
      L |= lamp::Auto;
      break;
    case TMode::Manual:
      L |= lamp::Manual;
      break;
    case TMode::Inhibited:
      L |= lamp::Inhibited;
      break;
  }
  if (Panel.MainsSwitch()) L |= lamp::MainsSwitch;
  if (Panel.GeneratorSwitch()) L |= lamp::GeneratorSwitch;
  if (Warning) L |= lamp::Warning;
  switch (Panel.Engine()) {
    case TEngine::Running:
      L |= lamp::EngineOn | lamp::GeneratorOk;
      break;
    case TEngine::Cooling:
      L |= lamp::EngineBlink | lamp::GeneratorOk;
      break;
    case TEngine::Cranking:
      L |= lamp::EngineBlink | lamp::GeneratorBlink;
      break;
    case TEngine::Stopping:
      L |= lamp::EngineBlink;
      break;
    default:
      break;
  }
  if (FModel.MeasuresMains) L |= lamp::MainsOk;
  // Follows the live source, not the switch: a generator switch closed before the generator is up
  // lights its own lamp but not this one.
  if (OnMains || OnGen) L |= lamp::Busbar;
  W[wLamps] = L;
  return W;
}

}  // namespace sim
