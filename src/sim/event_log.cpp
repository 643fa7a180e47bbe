/*
 * Keeps a circular log of fixed size in which each record is one 32-bit number. Append overwrites
 * the slot at the position and moves on, so a full log loses its oldest record first, and Header
 * and Record show that state as register words.
 */
#include "sim/event_log.h"

#include <algorithm>

namespace sim {

// At least one slot, so that the modulo in Append never divides by zero.
TEventLog::TEventLog(std::uint8_t Size) : FSlots(std::max<std::size_t>(Size, 1), 0) {}

void TEventLog::Append(std::uint8_t Code, std::int64_t LocalSeconds) {
  // Code 17 at 125 s gives 120 + 17 = 137; times before 1970 count as 0.
  const std::int64_t Minute = std::max<std::int64_t>(LocalSeconds, 0) / 60 * 60;
  FSlots[FPosition] = static_cast<std::uint32_t>(Minute + Code % 60);
  FPosition = static_cast<std::uint8_t>((FPosition + 1) % FSlots.size());
  if (FCount < FSlots.size()) ++FCount;
}

std::array<std::uint16_t, 2> TEventLog::Header() const {
  return {static_cast<std::uint16_t>(FPosition << 8 | FCount), Size()};
}

std::optional<std::array<std::uint16_t, 2>> TEventLog::Record(unsigned N) const {
  if (N >= FSlots.size()) return std::nullopt;
  const std::uint32_t V = FSlots[N];
  return std::array<std::uint16_t, 2>{static_cast<std::uint16_t>(V >> 16),
                                      static_cast<std::uint16_t>(V & 0xFFFF)};
}

bool TEventLog::Restore(std::uint8_t Position, std::uint8_t Count,
                        const std::vector<std::uint32_t>& Slots, std::string& Error) {
  // Every check precedes the first assignment, so a refused image leaves the log unchanged.
  if (Slots.size() != FSlots.size()) {
    Error =
        "holds " + std::to_string(Slots.size()) + " records, not " + std::to_string(FSlots.size());
    return false;
  }
  if (Position >= Slots.size() || Count > Slots.size()) {
    Error = "position or count beyond the log";
    return false;
  }
  // Until the log is full, records fill the buffer from the start: the position is the count.
  if (Count < Slots.size() && Position != Count) {
    Error = "position and count disagree";
    return false;
  }
  FSlots = Slots;
  FPosition = Position;
  FCount = Count;
  return true;
}

}  // namespace sim
