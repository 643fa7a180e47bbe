#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/controller_clock.h"
#include "sim/device.h"
#include "sim/event_log.h"
#include "sim/identification.h"
#include "sim/live_status.h"
#include "sim/models.h"
#include "sim/panel.h"
#include "sim/register_store.h"

namespace sim {

// Registers of the controller besides the identification, name, parameter, limit, curve,
// holiday, live-status and clock blocks.
namespace reg {
inline constexpr std::uint16_t Key = 19108;
inline constexpr std::uint16_t Command = 20000;
inline constexpr std::uint16_t SerialNumber = 49117;
inline constexpr std::uint16_t HourMeter = 37541;  // hours
inline constexpr std::uint16_t Starts = 37542;
inline constexpr std::uint16_t Password = 37543;         // CRC of the access password
inline constexpr std::uint16_t PasswordOn = 37544;       // takes 1
inline constexpr std::uint16_t PasswordOff = 37545;      // takes 0
inline constexpr std::uint16_t CalibrationFirst = 6001;  // 6001..6009
inline constexpr std::uint16_t AuxiliaryFirst = 7547;    // 7547..7549
inline constexpr std::uint16_t DisplayFirst = 16000;     // two lines of 16 registers
inline constexpr std::uint16_t NetworkFirst = 16200;     // name and password, 16 each
inline constexpr std::uint16_t PartnerFirst = 28001;     // 28001..28003
inline constexpr std::uint16_t LoaderFirst = 33001;      // the loader's start frame, 4 registers
inline constexpr std::uint16_t FailureRecords = 7000;    // record n at 7000 + n
inline constexpr std::uint16_t FailureHeader = 7102;
inline constexpr std::uint16_t EventRecords = 8000;  // record n at 8000 + n
inline constexpr std::uint16_t EventHeader = 8202;
}  // namespace reg

inline constexpr std::uint8_t FailureLogSize = 100;
inline constexpr std::uint8_t EventLogSize = 200;
// The largest image the suite can send.
inline constexpr std::uint32_t MaxFirmwareSize = 2048001;

struct TControllerConfig {
  TIdentity Identity;
  // The calendar clock at monotonic time 0: local wall time as seconds since 1970.
  std::int64_t ClockAtStart = 1717243200;  // 2024-06-01 12:00:00
  // Parameter words it clamps when written: word -> the most it keeps.
  std::map<std::uint16_t, std::uint16_t> Clamps;
};

// What the controller keeps over a restart (the state file holds exactly this).
struct TControllerMemory {
  struct TLogImage {
    std::uint8_t Position = 0;
    std::uint8_t Count = 0;
    std::vector<std::uint32_t> Slots;
    bool operator==(const TLogImage&) const = default;
  };
  std::map<std::uint16_t, std::uint16_t> Registers;  // every persistent register
  std::uint32_t HourMeterSeconds = 0;
  std::uint32_t MaintenanceAtSeconds = 0;  // hour meter when maintenance was last confirmed
  std::uint16_t Starts = 0;
  TMode Mode = TMode::Auto;
  bool PasswordOn = false;
  TLogImage FailureLog;
  TLogImage EventLog;
  bool operator==(const TControllerMemory&) const = default;
};

// The simulated controller: every register block of the family with plausible contents
// for its model, answered without any Modbus in between.
class TController : public TRegisterDevice {
 public:
  explicit TController(const TControllerConfig& Config);

  bool Accepts(std::uint8_t Function) const override;
  void Advance(TMillis Now) override;
  TReadResult Read(std::uint8_t Function, std::uint16_t Start, std::uint16_t Count) override;
  TAccess CheckWrite(std::uint16_t Start, const std::vector<std::uint16_t>& Values) const override;
  TWriteResult Write(std::uint16_t Start, const std::vector<std::uint16_t>& Values) override;

  TReadResult ReadHolding(std::uint16_t Start, std::uint16_t Count);

  const TModelInfo& Model() const { return FModel; }
  const TIdentificationBlock& Identification() const { return FIdentification; }
  void SetSerial(std::uint16_t Serial);
  const TPanel& Panel() const { return FPanel; }
  const TLiveStatus& LiveStatus() const { return FLive; }
  const TEventLog& FailureLog() const { return FFailureLog; }
  const TEventLog& EventLog() const { return FEventLog; }
  const TRegisterStore& Store() const { return FStore; }
  std::int64_t ClockNow() const { return FClock.Read(FNow); }
  std::uint16_t Parameter(std::size_t Word) const;

  TControllerMemory Memory() const;
  // Takes a saved memory back, all or nothing; false with the reason when it does not fit.
  bool Restore(const TControllerMemory& Memory, std::string& Error);

 private:
  void BuildRegisters(const TControllerConfig& Config);
  void WriteHistory();
  // Brings the computed registers (live status, clock, counters) up to date for a read.
  void Refresh();
  void Log(std::uint8_t Code);
  void LogAll(const std::vector<std::uint8_t>& Codes);
  bool MaintenanceDue() const;
  bool Touches(std::uint16_t Start, std::size_t Count, std::uint16_t First, std::size_t Span) const;
  std::optional<std::int64_t> ClockAfter(std::uint16_t Start,
                                         const std::vector<std::uint16_t>& Values) const;

  TModelInfo FModel;
  TIdentificationBlock FIdentification{};
  TRegisterStore FStore;
  TPanel FPanel;
  TLiveStatus FLive;
  TControllerClock FClock;
  TEventLog FFailureLog{FailureLogSize};
  TEventLog FEventLog{EventLogSize};
  TMillis FNow{0};
  std::uint16_t FStarts = 517;
  std::uint32_t FMaintenanceAt = 1100u * 3600;
  bool FPasswordOn = false;
  std::map<std::uint16_t, std::uint16_t> FClamps;
};

}  // namespace sim
