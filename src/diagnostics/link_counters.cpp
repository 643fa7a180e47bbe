/*
 * Turns single events on a link into figures: exception replies summed over their codes, the last,
 * median and worst round trip, and the time-outs and invalid frames of the last minute. Samples go
 * into bounded deques, oldest at the front, and the statistics are worked out only when asked for.
 * Pruning stops at the first recent entry, so moments must be added in time order.
 */
#include "diagnostics/link_counters.h"

#include <algorithm>
#include <vector>

namespace diag {

std::uint64_t TLinkCounters::Exceptions() const {
  std::uint64_t Sum = 0;
  for (const auto& [Code, Count] : ExceptionReplies) Sum += Count;
  return Sum;
}

void TRoundTrips::Add(TLinkCounters::TDuration Time) {
  FRecent.push_back(Time);
  if (FRecent.size() > Window) FRecent.pop_front();
  // Kept apart from the window: the worst stays known after its sample has left FRecent, until
  // Clear.
  if (!FWorst || Time > *FWorst) FWorst = Time;
}

void TRoundTrips::Clear() {
  FRecent.clear();
  FWorst.reset();
}

void TRoundTrips::Fill(TLinkCounters& Counters) const {
  Counters.WorstRoundTrip = FWorst;
  if (FRecent.empty()) {
    Counters.LastRoundTrip.reset();
    Counters.MedianRoundTrip.reset();
    return;
  }
  Counters.LastRoundTrip = FRecent.back();
  // Sorted on a copy, since the order of FRecent is the order of arrival.
  std::vector<TLinkCounters::TDuration> Sorted(FRecent.begin(), FRecent.end());
  const auto Middle = Sorted.begin() + static_cast<std::ptrdiff_t>(Sorted.size() / 2);
  // Puts only the middle element in its place, cheaper than a full sort. With an even count it is
  // the upper of the two: for 1, 2, 3, 4 the index is 2 and the median 3.
  std::nth_element(Sorted.begin(), Middle, Sorted.end());
  Counters.MedianRoundTrip = *Middle;
}

namespace {
// A noisy line for hours must not grow the lists: past this many in one minute the warning
// says as much as it ever will.
constexpr std::size_t MostRemembered = 10000;

void Remember(std::deque<TRecentTrouble::TClock::time_point>& List,
              TRecentTrouble::TClock::time_point At) {
  List.push_back(At);
  if (List.size() > MostRemembered) List.pop_front();
}

std::uint64_t CountSince(const std::deque<TRecentTrouble::TClock::time_point>& List,
                         TRecentTrouble::TClock::time_point From) {
  return static_cast<std::uint64_t>(
      std::count_if(List.begin(), List.end(), [&](auto At) { return At > From; }));
}
}  // namespace

void TRecentTrouble::TimeOut(TClock::time_point At) {
  Forget(At);
  Remember(FTimeOuts, At);
}

void TRecentTrouble::InvalidFrame(TClock::time_point At) {
  Forget(At);
  Remember(FInvalid, At);
}

void TRecentTrouble::Clear() {
  FTimeOuts.clear();
  FInvalid.clear();
}

TRecentTrouble::TCounts TRecentTrouble::Since(TClock::time_point Now) const {
  // Filters by time again because old entries leave the lists only when new trouble arrives; on a
  // quiet line they would otherwise count forever.
  const auto From = Now - Span;
  return {CountSince(FTimeOuts, From), CountSince(FInvalid, From)};
}

// Drops what CountSince would not count either: a moment exactly Span old is out in both.
void TRecentTrouble::Forget(TClock::time_point Now) {
  const auto From = Now - Span;
  while (!FTimeOuts.empty() && FTimeOuts.front() <= From) FTimeOuts.pop_front();
  while (!FInvalid.empty() && FInvalid.front() <= From) FInvalid.pop_front();
}

}  // namespace diag
