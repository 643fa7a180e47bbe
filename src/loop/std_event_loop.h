#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "loop/event_loop.h"
#include "loop/timer_queue.h"

namespace loop {

// The plain standard-library loop for the command line, the simulator and integration
// tests: a locked queue of posted work, a timer queue on the steady clock, and a condition
// variable to sleep on. The thread that runs it is its user-interface thread.
class TStdEventLoop : public TEventLoop {
 public:
  TStdEventLoop();

  void Post(std::function<void()> Fn) override;
  TMillis Now() const override;
  TTimerHandle ScheduleAt(TMillis Due, std::function<void()> Fn) override;
  void Cancel(TTimerHandle Handle) override;

  // Runs until Quit is called (from any thread).
  void Run();
  void Quit();

  // Runs posted work and due timers until Done() holds or Timeout has passed; returns
  // whether Done() held. The bounded wait that tests and the command line use instead of
  // sleeping; Done() is also looked at every few milliseconds.
  bool RunUntil(const std::function<bool()>& Done, TMillis Timeout);

  // Runs what is posted and due now, without waiting.
  void ProcessEvents();

 private:
  // One step: run all posted work and due timers; if nothing ran, wait until Limit at most.
  void Step(std::chrono::steady_clock::time_point Limit);

  const std::chrono::steady_clock::time_point FStart;
  std::mutex FMutex;
  std::condition_variable FWake;
  std::deque<std::function<void()>> FPosted;
  std::atomic<bool> FQuit{false};
  TTimerQueue FTimers;
};

}  // namespace loop
