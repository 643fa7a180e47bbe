#include "loop/timer.h"

namespace loop {

TTimer::TTimer(TEventLoop& Loop, std::uint32_t Interval, bool Enabled)
    : FLoop(Loop), FInterval(Interval), FEnabled(Enabled) {
  Rearm();
}

TTimer::~TTimer() {
  *FAlive = false;
  if (FHandle != 0) FLoop.Cancel(FHandle);
}

void TTimer::SetInterval(std::uint32_t Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  Rearm();
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Rearm();
}

void TTimer::Rearm() {
  if (FHandle != 0) {
    FLoop.Cancel(FHandle);
    FHandle = 0;
  }
  if (!FEnabled || FInterval == 0) return;
  std::weak_ptr<bool> Alive = FAlive;
  FHandle = FLoop.ScheduleAt(FLoop.Now() + TMillis(FInterval), [this, Alive] {
    if (auto A = Alive.lock(); A && *A) Fire();
  });
}

void TTimer::Fire() {
  FHandle = 0;
  std::shared_ptr<bool> Alive = FAlive;  // keeps the flag readable if OnTimer destroys us
  // Run a copy: OnTimer may destroy this timer, and with it the handler being run.
  if (const auto Handler = OnTimer) FLoop.Guarded(Handler);
  if (!*Alive) return;
  // OnTimer may have re-armed us by changing Interval or Enabled; arm only if it did not.
  if (FHandle == 0) Rearm();
}

}  // namespace loop
