/*
 * Simulates time for tests: FNow moves only inside Advance, which jumps from one due time to the
 * next and drains posted work after each timer.
 */
#include "loop/virtual_event_loop.h"

namespace loop {

void TVirtualEventLoop::Post(std::function<void()> Fn) {
  std::lock_guard Lock(FMutex);
  FPosted.push_back(std::move(Fn));
}

TTimerHandle TVirtualEventLoop::ScheduleAt(TMillis Due, std::function<void()> Fn) {
  return FTimers.Add(Due, std::move(Fn));
}

void TVirtualEventLoop::Cancel(TTimerHandle Handle) {
  FTimers.Cancel(Handle);
}

void TVirtualEventLoop::RunPending() {
  for (;;) {
    std::function<void()> Fn;
    {
      std::lock_guard Lock(FMutex);
      if (FPosted.empty()) return;
      Fn = std::move(FPosted.front());
      FPosted.pop_front();
    }
    // The lock is released by now, so Fn may itself call Post.
    Guarded(Fn);
  }
}

void TVirtualEventLoop::Advance(TMillis By) {
  const TMillis End = FNow + By;
  RunPending();
  for (;;) {
    auto Next = FTimers.NextDue();
    if (!Next || *Next > End) break;
    // An overdue timer must not turn the clock back.
    if (*Next > FNow) FNow = *Next;
    while (auto Fn = FTimers.TakeDue(FNow)) {
      Guarded(*Fn);
      RunPending();
    }
  }
  FNow = End;
  RunPending();
}

}  // namespace loop
