/*
 * Runs posted callbacks and due timers on one thread. Run, RunUntil and ProcessEvents all work
 * through Step, which drains the posted queue, fires timers and sleeps only if neither gave it
 * anything to do. FMutex guards FPosted, the one container other threads touch; FTimers has no
 * lock and belongs to the loop's thread. Post and Quit change their state under the mutex and then
 * signal FWake to end a sleep.
 */
#include "loop/std_event_loop.h"

#include <algorithm>

namespace loop {

TStdEventLoop::TStdEventLoop() : FStart(std::chrono::steady_clock::now()) {}

void TStdEventLoop::Post(std::function<void()> Fn) {
  {
    std::lock_guard Lock(FMutex);
    FPosted.push_back(std::move(Fn));
  }
  FWake.notify_one();
}

TMillis TStdEventLoop::Now() const {
  return std::chrono::duration_cast<TMillis>(std::chrono::steady_clock::now() - FStart);
}

TTimerHandle TStdEventLoop::ScheduleAt(TMillis Due, std::function<void()> Fn) {
  return FTimers.Add(Due, std::move(Fn));
}

void TStdEventLoop::Cancel(TTimerHandle Handle) {
  FTimers.Cancel(Handle);
}

void TStdEventLoop::Quit() {
  {
    std::lock_guard Lock(FMutex);
    FQuit = true;
  }
  FWake.notify_one();
}

void TStdEventLoop::Run() {
  FQuit = false;
  while (!FQuit) Step(std::chrono::steady_clock::time_point::max());
}

bool TStdEventLoop::RunUntil(const std::function<bool()>& Done, TMillis Timeout) {
  const auto Limit = std::chrono::steady_clock::now() + Timeout;
  // Done() may watch another thread that never posts here, so look again every few ms.
  constexpr auto Slice = std::chrono::milliseconds(5);
  while (!Done()) {
    const auto Now = std::chrono::steady_clock::now();
    if (Now >= Limit) return false;
    Step(std::min(Limit, Now + Slice));
  }
  return true;
}

void TStdEventLoop::ProcessEvents() {
  // The limit has already passed, so an idle Step returns at once instead of sleeping.
  Step(std::chrono::steady_clock::now());
}

void TStdEventLoop::Step(std::chrono::steady_clock::time_point Limit) {
  bool Ran = false;
  // Posted work first, in order; work posted meanwhile waits for the next step so that a
  // handler that posts to itself cannot starve the timers.
  std::deque<std::function<void()>> Batch;
  {
    std::lock_guard Lock(FMutex);
    Batch.swap(FPosted);
  }
  for (auto& Fn : Batch) {
    Guarded(Fn);
    Ran = true;
  }
  // The clock is read again on each pass, so a timer that falls due while earlier handlers run
  // still fires in this step.
  while (auto Fn = FTimers.TakeDue(Now())) {
    Guarded(*Fn);
    Ran = true;
  }
  // Go back to the caller before sleeping, since a handler may have made Done() true or called
  // Quit.
  if (Ran) return;

  auto WakeAt = Limit;
  if (auto Next = FTimers.NextDue()) {
    // Due times count from FStart, so adding it gives a point on the steady clock.
    WakeAt = std::min(
        WakeAt, FStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(*Next));
  }
  std::unique_lock Lock(FMutex);
  if (!FPosted.empty() || FQuit) return;
  if (WakeAt == std::chrono::steady_clock::time_point::max()) {
    FWake.wait(Lock, [&] { return !FPosted.empty() || FQuit; });
  } else {
    FWake.wait_until(Lock, WakeAt, [&] { return !FPosted.empty() || FQuit; });
  }
}

}  // namespace loop
