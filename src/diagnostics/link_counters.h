#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>

namespace diag {

// How a connection has fared since it opened.
struct TLinkCounters {
  using TDuration = std::chrono::microseconds;

  std::uint64_t Requests = 0;  // transactions ended (each counts once, however many tries)
  std::uint64_t NormalReplies = 0;
  std::map<std::uint8_t, std::uint64_t> ExceptionReplies;  // by exception code
  std::uint64_t TimeOuts = 0;                              // tries that brought no byte back
  std::uint64_t Retries = 0;                               // tries after the first
  std::uint64_t InvalidFrames = 0;
  std::uint64_t UnmatchedReplies = 0;
  std::uint64_t FramesSent = 0, FramesReceived = 0;
  std::optional<TDuration> LastRoundTrip, MedianRoundTrip, WorstRoundTrip;

  std::uint64_t Exceptions() const;
};

// The round trips of the recent replies: the last, the worst since the start, and the
// median of the last Window.
class TRoundTrips {
 public:
  static constexpr std::size_t Window = 1000;
  void Add(TLinkCounters::TDuration Time);
  void Clear();
  void Fill(TLinkCounters& Counters) const;

 private:
  std::deque<TLinkCounters::TDuration> FRecent;
  std::optional<TLinkCounters::TDuration> FWorst;
};

// Time-outs and invalid frames of the last minute, for a warning that fades once the line
// has been clean for a while.
class TRecentTrouble {
 public:
  using TClock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds Span{60};

  void TimeOut(TClock::time_point At);
  void InvalidFrame(TClock::time_point At);
  void Clear();
  struct TCounts {
    std::uint64_t TimeOuts = 0, InvalidFrames = 0;
    bool Any() const { return TimeOuts + InvalidFrames > 0; }
  };
  TCounts Since(TClock::time_point Now) const;

 private:
  void Forget(TClock::time_point Now);
  std::deque<TClock::time_point> FTimeOuts, FInvalid;
};

}  // namespace diag
