#pragma once

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "loop/event_loop.h"

namespace loop {

// Due callbacks ordered by time, then by the order they were scheduled. Shared by the
// loops; not thread-safe (timers live on the loop's thread).
class TTimerQueue {
 public:
  TTimerHandle Add(TMillis Due, std::function<void()> Fn) {
    const TTimerHandle H = ++FLastHandle;
    FByDue.emplace(std::make_pair(Due, H), std::move(Fn));
    FDueOf.emplace(H, Due);
    return H;
  }

  void Cancel(TTimerHandle H) {
    auto It = FDueOf.find(H);
    if (It == FDueOf.end()) return;
    FByDue.erase(std::make_pair(It->second, H));
    FDueOf.erase(It);
  }

  std::optional<TMillis> NextDue() const {
    if (FByDue.empty()) return std::nullopt;
    return FByDue.begin()->first.first;
  }

  // Removes and returns the earliest callback if it is due at Now.
  std::optional<std::function<void()>> TakeDue(TMillis Now) {
    if (FByDue.empty() || FByDue.begin()->first.first > Now) return std::nullopt;
    auto Node = FByDue.extract(FByDue.begin());
    FDueOf.erase(Node.key().second);
    return std::move(Node.mapped());
  }

 private:
  std::map<std::pair<TMillis, TTimerHandle>, std::function<void()>> FByDue;
  std::map<TTimerHandle, TMillis> FDueOf;
  TTimerHandle FLastHandle = 0;
};

}  // namespace loop
