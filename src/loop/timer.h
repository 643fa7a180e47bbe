#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "loop/event_loop.h"

namespace loop {

// A repeating timer on the loop with the familiar component semantics: it fires every
// Interval ms while Enabled and Interval > 0; changing either restarts the period. A timer
// belongs to its owner: destroying it cancels it, so no callback ever reaches a freed owner,
// even when the owner is destroyed from inside its own OnTimer.
class TTimer {
 public:
  explicit TTimer(TEventLoop& Loop, std::uint32_t Interval = 1000, bool Enabled = true);
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  std::uint32_t Interval() const { return FInterval; }
  void SetInterval(std::uint32_t Value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);

  std::function<void()> OnTimer;

 private:
  void Rearm();
  void Fire();

  TEventLoop& FLoop;
  std::uint32_t FInterval;
  bool FEnabled;
  TTimerHandle FHandle = 0;
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

}  // namespace loop
