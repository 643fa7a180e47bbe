#pragma once

#include <deque>
#include <functional>
#include <mutex>

#include "loop/event_loop.h"
#include "loop/timer_queue.h"

namespace loop {

// A loop whose clock only moves when a test says so. Timers fire in due order as Advance
// steps over them, with posted work run between them, so timer-driven behaviour is tested
// without sleeping. Post stays thread-safe so a worker thread may still hand results over.
class TVirtualEventLoop : public TEventLoop {
 public:
  void Post(std::function<void()> Fn) override;
  TMillis Now() const override { return FNow; }
  TTimerHandle ScheduleAt(TMillis Due, std::function<void()> Fn) override;
  void Cancel(TTimerHandle Handle) override;

  // Runs posted work (including work posted while running) until none is left.
  void RunPending();
  // Moves the clock forward by By, firing every timer that falls due on the way.
  void Advance(TMillis By);

 private:
  TMillis FNow{0};
  std::mutex FMutex;
  std::deque<std::function<void()>> FPosted;
  TTimerQueue FTimers;
};

}  // namespace loop
