/*
 * Keeps the latest frames in a fixed-size ring and finds them by age or sequence number. The
 * vector grows until it is full; from then on Push overwrites the oldest slot and moves FOldest
 * on.
 */
#include "diagnostics/frame_ring.h"

#include <algorithm>
#include <utility>

namespace diag {

// At least one slot, so the modulo in Push never divides by zero.
TFrameRing::TFrameRing(std::size_t Capacity) : FCapacity(std::max<std::size_t>(Capacity, 1)) {
  FItems.reserve(FCapacity);
}

// The reference returned stays valid until that slot is overwritten or the ring is cleared, since
// the reserved storage does not move.
TFrameRecord& TFrameRing::Push(TFrameRecord Record) {
  if (FItems.size() < FCapacity) {
    FItems.push_back(std::move(Record));
    return FItems.back();
  }
  TFrameRecord& Slot = FItems[FOldest];
  Slot = std::move(Record);
  FOldest = (FOldest + 1) % FCapacity;
  return Slot;
}

void TFrameRing::Clear() {
  FItems.clear();
  FOldest = 0;
}

// With three slots full and FOldest 1, index 2 gives (1 + 2) % 3 = slot 0, the newest. The ring
// must not be empty.
const TFrameRecord& TFrameRing::At(std::size_t Index) const {
  return FItems.at((FOldest + Index) % FItems.size());
}

TFrameRecord& TFrameRing::At(std::size_t Index) {
  return FItems.at((FOldest + Index) % FItems.size());
}

TFrameRecord* TFrameRing::Find(std::uint64_t Sequence) {
  return const_cast<TFrameRecord*>(std::as_const(*this).Find(Sequence));
}

const TFrameRecord* TFrameRing::Find(std::uint64_t Sequence) const {
  if (FItems.empty()) return nullptr;
  // Sequence numbers rise by one from the oldest kept frame to the newest.
  const std::uint64_t Oldest = At(0).Sequence;
  // The first test keeps the unsigned subtraction from wrapping around.
  if (Sequence < Oldest || Sequence - Oldest >= FItems.size()) return nullptr;
  const TFrameRecord& Item = At(static_cast<std::size_t>(Sequence - Oldest));
  // Guards against a gap in the numbering, where the computed position would hold another frame.
  return Item.Sequence == Sequence ? &Item : nullptr;
}

}  // namespace diag
