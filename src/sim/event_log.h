#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// Codes of the event log that this controller writes (a subset of the suite's table).
namespace ev {
inline constexpr std::uint8_t ClockChanged = 1;
inline constexpr std::uint8_t Reconfigured = 2;
inline constexpr std::uint8_t PeakHoursChanged = 3;
inline constexpr std::uint8_t PeriodicStartChanged = 4;
inline constexpr std::uint8_t ServiceHoursChanged = 5;
inline constexpr std::uint8_t PasswordChanged = 6;
inline constexpr std::uint8_t PasswordOn = 7;
inline constexpr std::uint8_t PasswordOff = 8;
inline constexpr std::uint8_t HolidaysChanged = 9;
inline constexpr std::uint8_t ProtectionsChanged = 11;
inline constexpr std::uint8_t ModeAuto = 14;
inline constexpr std::uint8_t GeneratorSwitchRemoteOpened = 16;
inline constexpr std::uint8_t ClockChangedRemote = 17;
inline constexpr std::uint8_t MainsOnLoad = 18;
inline constexpr std::uint8_t MainsSwitchOpened = 19;
inline constexpr std::uint8_t GeneratorOnLoad = 20;
inline constexpr std::uint8_t GeneratorSwitchOpened = 21;
inline constexpr std::uint8_t MaintenanceDone = 26;
inline constexpr std::uint8_t GeneratorStarted = 29;
inline constexpr std::uint8_t ModeManualRemote = 30;
inline constexpr std::uint8_t ModeInhibitedRemote = 31;
inline constexpr std::uint8_t ModeAutoRemote = 32;
inline constexpr std::uint8_t StartRemote = 34;
inline constexpr std::uint8_t StopRemote = 35;
inline constexpr std::uint8_t GeneratorStopped = 37;
inline constexpr std::uint8_t ReconfiguredRemote = 38;
inline constexpr std::uint8_t MainsFailed = 40;
inline constexpr std::uint8_t MainsReturned = 41;
inline constexpr std::uint8_t FailuresClearedRemote = 42;
inline constexpr std::uint8_t MainsOnLoadRemote = 44;
inline constexpr std::uint8_t MainsSwitchRemoteOpened = 45;
inline constexpr std::uint8_t GeneratorOnLoadRemote = 46;
}  // namespace ev

// One of the controller's two circular logs. A record is a time stamp in seconds since
// 1970 (local wall time, no zone) cut to the minute, plus its code 0..59 as the seconds, so
// that the stamp modulo 60 is the code.
class TEventLog {
 public:
  // Size records, 1..255: the header keeps position, count and size in bytes.
  explicit TEventLog(std::uint8_t Size);

  void Append(std::uint8_t Code, std::int64_t LocalSeconds);

  std::uint8_t Size() const { return static_cast<std::uint8_t>(FSlots.size()); }
  // Where the next record goes.
  std::uint8_t Position() const { return FPosition; }
  std::uint8_t Count() const { return FCount; }

  // Word 0: position in the high byte, count in the low byte; word 1: the size.
  std::array<std::uint16_t, 2> Header() const;
  // Record n (high word first), for n below Size.
  std::optional<std::array<std::uint16_t, 2>> Record(unsigned N) const;

  // For the state file: every slot in buffer order.
  const std::vector<std::uint32_t>& Slots() const { return FSlots; }
  // Takes a saved log back; false, with the reason, when it does not fit this log.
  bool Restore(std::uint8_t Position, std::uint8_t Count, const std::vector<std::uint32_t>& Slots,
               std::string& Error);

 private:
  std::vector<std::uint32_t> FSlots;
  std::uint8_t FPosition = 0;
  std::uint8_t FCount = 0;
};

}  // namespace sim
