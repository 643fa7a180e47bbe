/*
 * Simulates the panel of a controller: its mode, the engine's run cycle and the generator and
 * mains switches. PressKey and Advance change this state and return the resulting event codes in
 * the order they happened, leaving it to the caller to record them. Outside MANUAL both end up in
 * Supervise, which drives switches and engine to where the mode wants them. FPhase counts the
 * seconds in the current engine state, so a change of state must set it anew. Code that closes one
 * switch opens the other first.
 */
#include "sim/panel.h"

#include <algorithm>

#include "sim/event_log.h"

namespace sim {

// The range test relies on the key codes from Auto to OpenMains being consecutive; a key numbered
// outside it needs its own test, as MaintenanceDone has.
bool IsKey(std::uint16_t Code) {
  return (Code >= key::Auto && Code <= key::OpenMains) || Code == key::MaintenanceDone;
}

const char* ModeName(TMode Mode) {
  switch (Mode) {
    case TMode::Manual:
      return "MANUAL";
    case TMode::Inhibited:
      return "INIBIDO";
    default:
      return "AUTO";
  }
}

// The match is exact, letter case included, and Mode is left untouched when it fails.
bool ParseMode(const std::string& Name, TMode& Mode) {
  for (const TMode M : {TMode::Auto, TMode::Manual, TMode::Inhibited}) {
    if (Name == ModeName(M)) {
      Mode = M;
      return true;
    }
  }
  return false;
}

TPanel::TPanel(bool HasMains) : FHasMains(HasMains), FMainsSwitch(HasMains) {}

double TPanel::Speed() const {
  switch (FEngine) {
    case TEngine::Cranking:
      // Goes from 0.1 to full speed: halfway through cranking it is 0.1 + 0.9 * 0.5 = 0.55.
      return 0.1 + 0.9 * std::min(FPhase / CrankSeconds, 1.0);
    case TEngine::Running:
    case TEngine::Cooling:
      return 1.0;
    case TEngine::Stopping:
      return std::max(1.0 - FPhase / StopSeconds, 0.0);
    default:
      return 0.0;
  }
}

TPanel::TEvents TPanel::PressKey(std::uint16_t Key) {
  TEvents Events;
  switch (Key) {
    case key::Auto:
      return SetMode(TMode::Auto, ev::ModeAutoRemote);
    case key::Manual:
      return SetMode(TMode::Manual, ev::ModeManualRemote);
    case key::Inhibit:
      return SetMode(TMode::Inhibited, ev::ModeInhibitedRemote);
    case key::Reset:
      // Nothing held in the panel changes for this key or the next; the event is their whole
      // effect here.
      return {ev::FailuresClearedRemote};
    case key::MaintenanceDone:
      return {ev::MaintenanceDone};
    default:
      break;
  }
  // The run and switch keys are the operator's only in MANUAL, as on the front panel.
  if (FMode != TMode::Manual) return Events;
  switch (Key) {
    case key::Start:
      // A start is taken at standstill and ignored during the run-down.
      if (FEngine == TEngine::Stopped) {
        FEngine = TEngine::Cranking;
        FPhase = 0;
        Events.push_back(ev::StartRemote);
      }
      break;
    case key::Stop:
      if (FEngine != TEngine::Stopped && FEngine != TEngine::Stopping) {
        OpenGenerator(Events, ev::GeneratorSwitchRemoteOpened);
        BeginStop();
        Events.push_back(ev::StopRemote);
      }
      break;
    case key::CloseGenerator:
      // Never onto a dead generator, and never both switches closed at once.
      if (GeneratorUp() && !FGeneratorSwitch) {
        if (FMainsSwitch) {
          FMainsSwitch = false;
          Events.push_back(ev::MainsSwitchRemoteOpened);
        }
        FGeneratorSwitch = true;
        Events.push_back(ev::GeneratorOnLoadRemote);
      }
      break;
    case key::OpenGenerator:
      OpenGenerator(Events, ev::GeneratorSwitchRemoteOpened);
      break;
    case key::CloseMains:
      if (FHasMains && !FMainsSwitch) {
        OpenGenerator(Events, ev::GeneratorSwitchRemoteOpened);
        CloseMains(Events, ev::MainsOnLoadRemote);
      }
      break;
    case key::OpenMains:
      if (FMainsSwitch) {
        FMainsSwitch = false;
        Events.push_back(ev::MainsSwitchRemoteOpened);
      }
      break;
    default:
      break;
  }
  return Events;
}

TPanel::TEvents TPanel::SetMode(TMode Mode, std::uint8_t Event) {
  TEvents Events;
  // Choosing the current mode again logs no event.
  if (Mode == FMode) return Events;
  FMode = Mode;
  Events.push_back(Event);
  Supervise(Events);
  return Events;
}

void TPanel::Supervise(TEvents& Events) {
  // MANUAL leaves things as they are, even a cool-down in progress, which Advance still finishes.
  // In the other modes repeated calls add no events, as the helpers return when a switch is
  // already in place.
  if (FMode == TMode::Manual) return;
  OpenGenerator(Events, ev::GeneratorSwitchOpened);
  if (FHasMains) CloseMains(Events, ev::MainsOnLoad);
  if (FMode == TMode::Inhibited) {
    if (FEngine != TEngine::Stopped && FEngine != TEngine::Stopping) BeginStop();
  } else if (FEngine == TEngine::Running) {
    FEngine = TEngine::Cooling;
    FPhase = 0;
  } else if (FEngine == TEngine::Cranking) {
    BeginStop();
  }
}

void TPanel::OpenGenerator(TEvents& Events, std::uint8_t Event) {
  if (!FGeneratorSwitch) return;
  FGeneratorSwitch = false;
  Events.push_back(Event);
}

void TPanel::CloseMains(TEvents& Events, std::uint8_t Event) {
  if (FMainsSwitch) return;
  FMainsSwitch = true;
  Events.push_back(Event);
}

void TPanel::BeginStop() {
  // Stopping starts from the speed the engine has, so the run-down is continuous.
  const double From = Speed();
  // Speed() depends on FEngine and FPhase, so it had to be read before these change. Stopping at
  // speed 0.55 sets the phase to 0.45 * StopSeconds, from which Speed() gives 0.55 again.
  FEngine = TEngine::Stopping;
  FPhase = (1.0 - From) * StopSeconds;
}

TPanel::TEvents TPanel::Advance(double Seconds, double CoolDown) {
  TEvents Events;
  // The switch makes at most one change of state per call and drops the time left over, so a long
  // step does not run through several states.
  FPhase += Seconds;
  switch (FEngine) {
    case TEngine::Cranking:
      if (FPhase >= CrankSeconds) {
        FEngine = TEngine::Running;
        FPhase = 0;
        Events.push_back(ev::GeneratorStarted);
      }
      break;
    case TEngine::Cooling:
      if (FPhase >= CoolDown) BeginStop();
      break;
    case TEngine::Stopping:
      if (FPhase >= StopSeconds) {
        FEngine = TEngine::Stopped;
        FPhase = 0;
        Events.push_back(ev::GeneratorStopped);
      }
      break;
    default:
      break;
  }
  Supervise(Events);
  return Events;
}

void TPanel::Restore(TMode Mode) {
  FMode = Mode;
  FEngine = TEngine::Stopped;
  FPhase = 0;
  FGeneratorSwitch = false;
  // MANUAL keeps the mains switch where it stands, the other modes close it, and without mains it
  // stays open. No events are reported.
  FMainsSwitch = FHasMains && (Mode != TMode::Manual || FMainsSwitch);
}

}  // namespace sim
