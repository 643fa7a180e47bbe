/*
 * Keeps an exception thrown by a callback from leaving the loop: Guarded catches it and hands it
 * to the installed handler. Without a handler, or when the handler itself throws, the error goes
 * to stderr.
 */
#include "loop/event_loop.h"

#include <cstdio>
#include <stdexcept>

namespace loop {

void TEventLoop::SetExceptionHandler(std::function<void(std::exception_ptr)> Handler) {
  FExceptionHandler = std::move(Handler);
}

void TEventLoop::HandleException(std::exception_ptr E) noexcept {
  if (FExceptionHandler) {
    try {
      FExceptionHandler(E);
      return;
    } catch (...) {
      // A failing handler must not take the loop down; fall through to stderr.
    }
  }
  try {
    // E must hold an exception; rethrowing it is how what() is reached.
    std::rethrow_exception(E);
  } catch (const std::exception& Ex) {
    std::fprintf(stderr, "unhandled error: %s\n", Ex.what());
  } catch (...) {
    std::fprintf(stderr, "unhandled error\n");
  }
}

void TEventLoop::Guarded(const std::function<void()>& Fn) noexcept {
  try {
    Fn();
  } catch (...) {
    HandleException(std::current_exception());
  }
}

}  // namespace loop
