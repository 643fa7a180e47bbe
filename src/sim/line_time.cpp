#include "sim/line_time.h"

#include <thread>

namespace sim {

namespace {
// About what a wake-up from sleep costs on a loaded virtual machine; the clock is watched
// for no longer than this, so a paced line keeps a core busy a few per cent of its time.
constexpr std::chrono::microseconds Watched{200};
}  // namespace

void WaitUntil(std::chrono::steady_clock::time_point At) {
  using TClock = std::chrono::steady_clock;
  if (At - TClock::now() > Watched) std::this_thread::sleep_until(At - Watched);
  while (TClock::now() < At) std::this_thread::yield();
}

}  // namespace sim
