#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "diagnostics/frame_ring.h"
#include "diagnostics/link_counters.h"
#include "modbus/modbus_types.h"

namespace diag {

// Watches one client link through what the Modbus library reports anyway (a copy of each
// frame sent and received, and each transaction's end) and keeps the last frames and the
// counters of the connection. It only watches: nothing here changes what is sent or when.
class TLinkRecorder {
 public:
  using TSteady = std::chrono::steady_clock::time_point;
  using TWall = std::chrono::system_clock::time_point;
  static constexpr std::size_t FramesKept = 1000;

  explicit TLinkRecorder(std::size_t Capacity = FramesKept);

  // A connection opened: counts and frames start over.
  void Reset();
  // The monitor's "Limpar": the frames kept go, the counters of the connection stay. Frames
  // after it number on from those before.
  void ClearFrames();
  // At: when the worker wrote or read the frame; Wall: the same moment on the wall clock.
  void FrameSent(const modbus::TFrameData& Data, TSteady At, TWall Wall);
  void FrameReceived(const modbus::TFrameData& Data, TSteady At, TWall Wall);
  void TransactionDone(const modbus::TTransactionInfo& Info, TSteady Now);

  const TFrameRing& Frames() const { return FFrames; }
  TLinkCounters Counters() const;
  TRecentTrouble::TCounts RecentTrouble(TSteady Now) const { return FTrouble.Since(Now); }
  // Moves whenever a frame, an outcome or a counter changes, so a view redraws only then.
  std::uint64_t Changes() const { return FChanges; }

  // Each frame once its outcome is known (a query when its reply, its next try or its end
  // comes; a reply at once), in the order they crossed the line. For traces.
  std::function<void(const TFrameRecord&)> OnFrameSettled;

 private:
  TFrameRecord& Add(bool Sent, const modbus::TFrameData& Data, TWall Wall);
  // The query in flight got what it got: the next query or the end of its transaction came.
  void SettleQuery(TSteady At);
  void SetQueryOutcome(TOutcome Outcome);
  void TraceQuery();

  TFrameRing FFrames;
  TLinkCounters FCounts;
  TRoundTrips FRoundTrips;
  TRecentTrouble FTrouble;
  std::uint64_t FSequence = 0;
  std::uint64_t FChanges = 0;

  // The query waiting for its reply.
  struct TInFlight {
    std::uint64_t Sequence = 0;
    TSteady SentAt;
    TFrameSummary Summary;
    bool GotBytes = false;
    bool Traced = false;
    // The query as sent, for the trace when the ring no longer holds it.
    TFrameRecord Copy;
  };
  std::optional<TInFlight> FInFlight;
  std::uint64_t FLastReceived = 0;
  bool FTransactionUnmatched = false;  // this transaction already counted an unmatched reply
};

}  // namespace diag
