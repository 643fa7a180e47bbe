#pragma once

#include <bitset>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "diagnostics/frame_summary.h"
#include "modbus/modbus_types.h"

namespace diag {

// What became of a frame. A query waits (Pending) until its reply, the next query or its
// transaction's end tells.
enum class TOutcome {
  Pending,
  Answered,   // query: a valid normal reply came
  Exception,  // query or reply: the server refused with an exception code
  NoReply,    // query: nothing came within the time-out
  BadReply,   // query: only an invalid frame came
  Unmatched,  // query or reply: a valid frame that was not the reply to this query
  Broadcast,  // query to address 0: no reply expected
  Valid,      // reply: whole and matching its query
  Invalid,    // reply: wrong check or too short
};

struct TFrameRecord {
  std::uint64_t Sequence = 0;  // counts every frame of the connection, from 1
  std::chrono::system_clock::time_point Time;
  bool Sent = false;
  modbus::TFrameData Bytes;
  // Bytes that carried a secret (zeroed in Bytes): shown as "**" wherever frames are shown.
  std::bitset<256> Hidden;
  TFrameSummary Summary;
  TOutcome Outcome = TOutcome::Pending;
};

// The last Capacity frames, oldest first; older ones drop out as new ones come, so keeping
// the traffic costs the same however long the link runs.
class TFrameRing {
 public:
  explicit TFrameRing(std::size_t Capacity);

  TFrameRecord& Push(TFrameRecord Record);
  void Clear();
  std::size_t Size() const { return FItems.size(); }
  std::size_t Capacity() const { return FCapacity; }
  // 0 is the oldest frame kept.
  const TFrameRecord& At(std::size_t Index) const;
  TFrameRecord& At(std::size_t Index);
  // The frame with this sequence number, if it is still kept.
  TFrameRecord* Find(std::uint64_t Sequence);
  const TFrameRecord* Find(std::uint64_t Sequence) const;

 private:
  std::size_t FCapacity;
  std::vector<TFrameRecord> FItems;
  std::size_t FOldest = 0;  // where the oldest frame sits once the ring is full
};

}  // namespace diag
