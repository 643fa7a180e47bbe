#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

namespace sim {

inline constexpr std::uint16_t ClockFirst = 12039;
using TClockWords = std::array<std::uint16_t, 3>;

// Registers 12039..12041 as the suite writes them: month << 8 | day, hour << 8 | two-digit
// year, second << 8 | minute. The time is local wall time counted as seconds since 1970
// without a zone, the way the logs stamp their records.
TClockWords ClockWordsOf(std::int64_t LocalSeconds);
// Nothing for a date or time that does not exist (month 13, day 0, 31 April, hour 24 ...).
std::optional<std::int64_t> LocalSecondsOf(const TClockWords& Words);

// The controller's calendar clock. It runs on the monotonic time that the simulation is
// driven by, so tests step it without waiting.
class TControllerClock {
 public:
  using TMillis = std::chrono::milliseconds;

  // LocalSeconds is what the clock reads at monotonic time Now.
  TControllerClock(std::int64_t LocalSeconds, TMillis Now);

  std::int64_t Read(TMillis Now) const;
  void Set(std::int64_t LocalSeconds, TMillis Now);

 private:
  std::int64_t FBaseMillis;  // clock reading at monotonic zero, in ms
};

}  // namespace sim
