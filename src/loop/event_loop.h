#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>

namespace loop {

using TMillis = std::chrono::milliseconds;
using TTimerHandle = std::uint64_t;

// The user-interface thread's loop as the core sees it. Work from other threads reaches the
// loop only through Post, which keeps the order in which it was posted; everything else is
// called on the loop's own thread.
class TEventLoop {
 public:
  virtual ~TEventLoop() = default;

  // Thread-safe. Fn runs on the loop's thread after everything posted before it.
  virtual void Post(std::function<void()> Fn) = 0;

  // Loop thread only: the loop's monotonic clock, and one-shot callbacks at a time on it.
  virtual TMillis Now() const = 0;
  virtual TTimerHandle ScheduleAt(TMillis Due, std::function<void()> Fn) = 0;
  virtual void Cancel(TTimerHandle Handle) = 0;

  // An exception that escapes an event handler lands here instead of unwinding the loop,
  // like the global error dialog of a desktop framework. The default writes it to stderr.
  void SetExceptionHandler(std::function<void(std::exception_ptr)> Handler);
  void HandleException(std::exception_ptr E) noexcept;

  // Runs Fn, sending anything it throws to HandleException.
  void Guarded(const std::function<void()>& Fn) noexcept;

 private:
  std::function<void(std::exception_ptr)> FExceptionHandler;
};

}  // namespace loop
