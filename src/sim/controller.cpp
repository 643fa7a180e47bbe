/*
 * Simulates a controller behind a register interface. Construction fills the register store with
 * the model's factory settings and seeds both logs; Advance then moves the panel and the live
 * values forward in small steps. Reads answer names and log records directly and take the rest
 * from the store after refreshing the computed registers. Writes are checked as a whole before
 * anything changes, then applied register by register with their side effects and events. Clock
 * readings and log stamps use the time reached by the last Advance, so the caller has to advance
 * before a request that should see the present. Memory and Restore carry the lasting state out and
 * back.
 */
#include "sim/controller.h"

#include <algorithm>

#include "sim/name_tables.h"
#include "sim/parameter_defaults.h"

namespace sim {

namespace {

using TArea = TRegisterStore::TArea;

// The longest step the run sequence and the gauges take at once.
constexpr TRegisterDevice::TMillis MaxStep{100};

constexpr std::uint8_t ReadHoldingRegisters = 3;
constexpr std::uint8_t WriteSingleRegister = 6;
constexpr std::uint8_t WriteMultipleRegisters = 16;

// Failures and events a unit in service has collected, newest last: days before the clock's
// start, minute of the day, code.
struct THistory {
  int DaysAgo, Minute;
  std::uint8_t Code;
};
// The first entry is code 37 at 08:12, 210 days before the start. Entries are appended in table
// order, so the oldest has to stand first.
constexpr THistory FailureHistory[] = {
    {210, 8 * 60 + 12, 37}, {180, 14 * 60 + 3, 10}, {179, 9 * 60 + 40, 36}, {150, 22 * 60 + 55, 1},
    {121, 6 * 60 + 30, 12}, {95, 17 * 60 + 21, 33}, {64, 3 * 60 + 2, 7},    {40, 13 * 60 + 45, 17},
    {12, 10 * 60 + 5, 44},  {3, 19 * 60 + 31, 38},
};
constexpr THistory EventHistory[] = {
    {30, 7 * 60 + 58, 14},  {30, 8 * 60 + 0, 2},    {21, 18 * 60 + 2, 40},  {21, 18 * 60 + 2, 29},
    {21, 18 * 60 + 3, 20},  {21, 19 * 60 + 40, 41}, {21, 19 * 60 + 45, 18}, {21, 19 * 60 + 50, 37},
    {14, 10 * 60 + 0, 12},  {14, 10 * 60 + 1, 27},  {14, 10 * 60 + 2, 29},  {14, 10 * 60 + 20, 28},
    {14, 10 * 60 + 21, 37}, {14, 10 * 60 + 22, 14}, {7, 9 * 60 + 15, 1},    {2, 16 * 60 + 44, 26},
};

}  // namespace

// FPanel and FLive are built from FModel, so the class has to declare FModel before them; members
// are initialised in declaration order, not in the order of this list.
TController::TController(const TControllerConfig& Config)
    : FModel(ModelOf(Config.Identity.ModelCode)),
      FPanel(FModel.MeasuresMains),
      FLive(FModel),
      FClock(Config.ClockAtStart, TMillis{0}),
      FClamps(Config.Clamps) {
  BuildRegisters(Config);
  WriteHistory();
}

void TController::BuildRegisters(const TControllerConfig& Config) {
  FIdentification = IdentificationBlock(Config.Identity, FModel);
  const TFactorySettings F = FactorySettings(FModel);
  const std::vector<std::uint16_t> Ident(FIdentification.begin(), FIdentification.end());
  // Name, readable, writable, persistent.
  FStore.AddArea({"identification", IdentificationFirst, IdentificationWords, true, false, false},
                 Ident);
  // The limits are read-only for a client yet persistent, so Memory saves them and Restore can put
  // them back.
  FStore.AddArea({"lower_limits", LowerLimitFirst, LimitWords, true, false, true}, F.LowerLimits);
  FStore.AddArea({"upper_limits", UpperLimitFirst, LimitWords, true, false, true}, F.UpperLimits);
  FStore.AddArea({"parameters", ParameterFirst, ParameterWords, true, true, true}, F.Parameters);
  FStore.AddArea({"curves", CurveFirst, CurveWords, true, true, true}, F.Curves);
  if (FModel.HasHolidays())
    FStore.AddArea({"holidays", HolidayFirst, HolidayWords, true, true, true}, F.Holidays);
  FStore.AddArea({"live_status", LiveStatusFirst, LiveStatusWords, true, false, false});
  FStore.AddArea({"clock", ClockFirst, 3, true, true, false});
  FStore.AddArea({"key", reg::Key, 1, true, true, false});
  FStore.AddArea({"command", reg::Command, 1, true, true, true});
  // The serial number also stands in the third identification word; whatever changes one has to
  // change the other.
  FStore.AddArea({"serial_number", reg::SerialNumber, 1, true, true, true},
                 {Config.Identity.Serial});
  // The hour meter, the starts and the password switch are not persistent areas because their
  // registers are only copies. Memory saves the state behind them in fields of its own.
  FStore.AddArea({"hour_meter", reg::HourMeter, 1, true, true, false});
  FStore.AddArea({"starts", reg::Starts, 1, true, true, false});
  FStore.AddArea({"password", reg::Password, 1, true, true, true});
  FStore.AddArea({"password_switch", reg::PasswordOn, 2, true, true, false});
  FStore.AddArea({"calibration", reg::CalibrationFirst, 9, true, true, true});
  FStore.AddArea({"auxiliary", reg::AuxiliaryFirst, 3, true, true, true});
  FStore.AddArea({"display", reg::DisplayFirst, 32, true, true, true});
  FStore.AddArea({"network", reg::NetworkFirst, 32, true, true, true});
  FStore.AddArea({"partner", reg::PartnerFirst, 3, true, true, true});
  FStore.AddArea({"loader", reg::LoaderFirst, 4, false, true, false});
}

void TController::WriteHistory() {
  // Integer division drops the time of day and leaves midnight: 200000 s becomes 2 * 86400 =
  // 172800. The entries go straight into the logs, past the event selection that Log applies.
  const std::int64_t Today = FClock.Read(FNow) / 86400 * 86400;
  for (const auto& H : FailureHistory)
    FFailureLog.Append(H.Code, Today - std::int64_t{H.DaysAgo} * 86400 + H.Minute * 60);
  for (const auto& H : EventHistory)
    FEventLog.Append(H.Code, Today - std::int64_t{H.DaysAgo} * 86400 + H.Minute * 60);
}

bool TController::Accepts(std::uint8_t Function) const {
  return Function == ReadHoldingRegisters || Function == WriteSingleRegister ||
         Function == WriteMultipleRegisters;
}

std::uint16_t TController::Parameter(std::size_t Word) const {
  // Word counts from 1, so word 1 is the register at ParameterFirst.
  return FStore.Get(static_cast<std::uint16_t>(ParameterFirst - 1 + Word));
}

void TController::Advance(TMillis Now) {
  // A jump of 250 ms runs as steps of 100, 100 and 50 ms. A time that is not later than FNow
  // changes nothing.
  while (FNow < Now) {
    const TMillis Step = std::min(Now - FNow, MaxStep);
    const double Seconds = std::chrono::duration<double>(Step).count();
    const auto Events = FPanel.Advance(Seconds, Parameter(par::CoolDown));
    FLive.Advance(Seconds, FPanel);
    // Time moves before the events are logged, so they are stamped with the end of the step that
    // raised them. Starts are counted whether or not the selection lets the event into the log.
    FNow += Step;
    for (const auto E : Events)
      if (E == ev::GeneratorStarted) ++FStarts;
    LogAll(Events);
  }
}

void TController::Log(std::uint8_t Code) {
  // The controller writes only the events its selection words ask for.
  const std::uint16_t Selection = Parameter(par::EventSelection + Code / 16);
  if (Selection & (1u << (Code % 16))) FEventLog.Append(Code, FClock.Read(FNow));
}

void TController::LogAll(const std::vector<std::uint8_t>& Codes) {
  for (const auto C : Codes) Log(C);
}

bool TController::MaintenanceDue() const {
  if (Parameter(par::MaintenanceKind) != 2) return false;
  // The word counts tens of hours: 25 means 250 h, or 900000 s. Even 65535 gives 2359260000 s,
  // which still fits 32 bits.
  const std::uint32_t Interval = Parameter(par::MaintenanceHours) * 10u * 3600;
  // The hour meter can be set back below the last maintenance mark. Taking the smaller of the two
  // then makes the elapsed time 0 instead of letting the subtraction wrap to a huge value.
  return FLive.HourMeterSeconds() - std::min(FMaintenanceAt, FLive.HourMeterSeconds()) >= Interval;
}

void TController::Refresh() {
  const auto Live = FLive.Words(FPanel, FStarts, MaintenanceDue());
  FStore.Set(LiveStatusFirst, std::vector<std::uint16_t>(Live.begin(), Live.end()));
  const auto Clock = ClockWordsOf(FClock.Read(FNow));
  FStore.Set(ClockFirst, std::vector<std::uint16_t>(Clock.begin(), Clock.end()));
  // Part hours are dropped, so 7199 s reads as 1, and the register stays at 65535 instead of
  // wrapping once the meter runs beyond it.
  FStore.Set(reg::HourMeter, static_cast<std::uint16_t>(
                                 std::min<std::uint32_t>(FLive.HourMeterSeconds() / 3600, 0xFFFF)));
  FStore.Set(reg::Starts, FStarts);
  // Both switch registers read whether the password is on.
  FStore.Set(reg::PasswordOn, FPasswordOn);
  FStore.Set(reg::PasswordOff, FPasswordOn);
}

TReadResult TController::Read(std::uint8_t Function, std::uint16_t Start, std::uint16_t Count) {
  if (Function != ReadHoldingRegisters) return {};
  return ReadHolding(Start, Count);
}

TReadResult TController::ReadHolding(std::uint16_t Start, std::uint16_t Count) {
  // Gives the first Count words of a block. A shorter request than the block is answered; zero or
  // more words than it has gets the default result.
  auto Slice = [Count](const std::vector<std::uint16_t>& Words) -> TReadResult {
    if (Count == 0 || Count > Words.size()) return {};
    return {TAccess::Ok, std::vector<std::uint16_t>(Words.begin(), Words.begin() + Count)};
  };
  // Name blocks and log records are answered by where the request starts.
  const std::uint8_t MaxCode[] = {FModel.MaxInputFunction, FModel.MaxOutputFunction,
                                  FModel.MaxEngineType};
  for (std::size_t K = 0; K < std::size(NameBlocks); ++K) {
    const auto& B = NameBlocks[K];
    // Each address in the block stands for a whole name, not for one word: Base + 3 with a count
    // of 4 returns the first four words of name 3, and Base + 4 starts name 4.
    if (Start >= B.Base && Start <= B.Base + MaxCode[K])
      return Slice(NameWords(B.Kind, Start - B.Base));
  }
  for (const auto& [L, Header, Records] :
       {std::tuple{&FFailureLog, reg::FailureHeader, reg::FailureRecords},
        std::tuple{&FEventLog, reg::EventHeader, reg::EventRecords}}) {
    if (Start == Header) {
      const auto H = L->Header();
      return Slice({H[0], H[1]});
    }
    // Records are addressed the same way, one address per record with two words behind it. The
    // bound on Size keeps the index within the log before the record is dereferenced.
    if (Start >= Records && Start < Records + L->Size()) {
      const auto R = *L->Record(Start - Records);
      return Slice({R[0], R[1]});
    }
  }
  // Computed registers are brought up to FNow only here, between the range check and the read, so
  // in between reads the store may hold older values for them.
  if (!FStore.CanRead(Start, Count)) return {};
  Refresh();
  return {TAccess::Ok, FStore.Get(Start, Count)};
}

bool TController::Touches(std::uint16_t Start, std::size_t Count, std::uint16_t First,
                          std::size_t Span) const {
  // Both ranges exclude their end. Registers 10..12 touch a span starting at 12 (12 < 13) but not
  // one starting at 13. The sums are done in size_t, so they do not wrap at 65535.
  return Start < First + Span && First < Start + Count;
}

std::optional<std::int64_t> TController::ClockAfter(
    std::uint16_t Start, const std::vector<std::uint16_t>& Values) const {
  // A write of part of the clock changes only those registers of the running time.
  TClockWords W = ClockWordsOf(FClock.Read(FNow));
  // Starts from the running time and lays the written registers over it; addresses outside the
  // clock are skipped. An empty result means the combined words form no valid time, which
  // CheckWrite refuses.
  for (std::size_t I = 0; I < Values.size(); ++I) {
    const std::size_t Addr = Start + I;
    if (Addr >= ClockFirst && Addr < ClockFirst + W.size()) W[Addr - ClockFirst] = Values[I];
  }
  return LocalSecondsOf(W);
}

TAccess TController::CheckWrite(std::uint16_t Start,
                                const std::vector<std::uint16_t>& Values) const {
  const std::size_t N = Values.size();
  // Nothing is changed in this method, and Write stops on any result but Ok, so a refused write
  // leaves no part of itself behind.
  if (!FStore.CanWrite(Start, N)) return TAccess::IllegalAddress;
  if (Touches(Start, N, reg::LoaderFirst, 4)) {
    // The loader starts only from its complete start frame.
    if (Start != reg::LoaderFirst || N != 4) return TAccess::IllegalAddress;
    // The high word comes first: {1, 0x8000} announces 0x18000 = 98304 bytes.
    const std::uint32_t Size = std::uint32_t{Values[0]} << 16 | Values[1];
    // Four model bytes are the least an image holds.
    if (Size < 4 || Size > MaxFirmwareSize) return TAccess::IllegalValue;
  }
  if (Touches(Start, N, ClockFirst, 3) && !ClockAfter(Start, Values)) return TAccess::IllegalValue;
  for (std::size_t I = 0; I < N; ++I) {
    const auto Addr = static_cast<std::uint16_t>(Start + I);
    std::uint16_t V = Values[I];
    // It confirms the write, then keeps what its own limit allows.
    if (const auto C = FClamps.find(static_cast<std::uint16_t>(Addr - (ParameterFirst - 1)));
        Addr >= ParameterFirst && C != FClamps.end()) {
      // The clamp only lowers: with a limit of 100, 250 becomes 100 and 80 stays 80.
      V = std::min(V, C->second);
    }
    if (Addr == reg::Key && !IsKey(V)) return TAccess::IllegalValue;
    if (Addr == reg::PasswordOn && V != 1) return TAccess::IllegalValue;
    if (Addr == reg::PasswordOff && V != 0) return TAccess::IllegalValue;
  }
  return TAccess::Ok;
}

TWriteResult TController::Write(std::uint16_t Start, const std::vector<std::uint16_t>& Values) {
  TWriteResult Result;
  Result.Access = CheckWrite(Start, Values);
  if (Result.Access != TAccess::Ok) return Result;
  const std::size_t N = Values.size();

  if (Touches(Start, N, reg::LoaderFirst, 4)) {
    TFirmwareAnnounce A;
    A.Size = std::uint32_t{Values[0]} << 16 | Values[1];
    // Each register carries two model bytes, the high one first, so 0x4142 gives 0x41 and then
    // 0x42. CheckWrite has already made sure that exactly four values are present.
    A.Model = {static_cast<std::uint8_t>(Values[2] >> 8), static_cast<std::uint8_t>(Values[2]),
               static_cast<std::uint8_t>(Values[3] >> 8), static_cast<std::uint8_t>(Values[3])};
    FStore.Set(Start, Values);
    Result.Firmware = A;
    return Result;
  }
  if (Touches(Start, N, ClockFirst, 3)) {
    // CheckWrite found a valid time for the same values, and FNow has not moved since, so the
    // optional holds one. The event is logged afterwards and so carries the new time.
    FClock.Set(*ClockAfter(Start, Values), FNow);
    Log(ev::ClockChangedRemote);
  }

  // What changed in the parameter image decides which events the write leaves.
  auto Changed = [&](std::size_t FirstWord, std::size_t LastWord) {
    for (std::size_t I = 0; I < N; ++I) {
      const std::size_t Addr = Start + I;
      if (Addr >= ParameterFirst - 1 + FirstWord && Addr <= ParameterFirst - 1 + LastWord &&
          FStore.Get(static_cast<std::uint16_t>(Addr)) != Values[I])
        return true;
    }
    return false;
  };
  // Any write that touches the parameters counts here, even with equal values, while the four
  // flags below need a changed word. They have to be worked out before the loop, which overwrites
  // the values they compare with.
  const bool Parameters = Touches(Start, N, ParameterFirst, ParameterWords);
  const bool Protections = Changed(par::ProtectionsFirst, par::ProtectionsLast);
  const bool Peak = Changed(par::PeakHoursFirst, par::PeakHoursLast);
  const bool Periodic = Changed(par::PeriodicFirst, par::PeriodicLast);
  const bool Service = Changed(par::ServiceFirst, par::ServiceLast);

  for (std::size_t I = 0; I < N; ++I) {
    const auto Addr = static_cast<std::uint16_t>(Start + I);
    std::uint16_t V = Values[I];
    // It confirms the write, then keeps what its own limit allows.
    if (const auto C = FClamps.find(static_cast<std::uint16_t>(Addr - (ParameterFirst - 1)));
        Addr >= ParameterFirst && C != FClamps.end()) {
      V = std::min(V, C->second);
    }
    // Computed registers take their meaning, not the raw value.
    switch (Addr) {
      case reg::Key: {
        const auto Events = FPanel.PressKey(V);
        // The key restarts the maintenance interval from the present hour meter, which
        // MaintenanceDue measures against.
        if (V == key::MaintenanceDone) FMaintenanceAt = FLive.HourMeterSeconds();
        LogAll(Events);
        break;
      }
      case reg::HourMeter:
        FLive.SetHourMeterSeconds(std::uint32_t{V} * 3600);
        break;
      case reg::Starts:
        FStarts = V;
        break;
      case reg::Password:
        Log(ev::PasswordChanged);
        break;
      case reg::PasswordOn:
        // The registers are handled in address order, so a write that covers both switches acts on
        // each in turn and logs both events; the later one decides the state.
        FPasswordOn = true;
        Log(ev::PasswordOn);
        break;
      case reg::PasswordOff:
        FPasswordOn = false;
        Log(ev::PasswordOff);
        break;
      case reg::SerialNumber:
        FIdentification[2] = V;
        FStore.Set(IdentificationFirst + 2, V);
        break;
      default:
        break;
    }
    // Computed registers are stored raw as well, but the next Refresh replaces the clock, hour
    // meter, starts and switch values with those of the state set above.
    FStore.Set(Addr, V);
  }

  // Logged once per write, after all its registers are stored. Log reads the selection words from
  // the store, so a write that changes them is already judged by the new selection.
  if (Parameters) Log(ev::ReconfiguredRemote);
  if (Protections) Log(ev::ProtectionsChanged);
  if (Peak) Log(ev::PeakHoursChanged);
  if (Periodic) Log(ev::PeriodicStartChanged);
  if (Service) Log(ev::ServiceHoursChanged);
  if (Touches(Start, N, CurveFirst, CurveWords)) Log(ev::ReconfiguredRemote);
  if (Touches(Start, N, HolidayFirst, HolidayWords)) Log(ev::HolidaysChanged);
  return Result;
}

void TController::SetSerial(std::uint16_t Serial) {
  FIdentification[2] = Serial;
  FStore.Set(IdentificationFirst + 2, Serial);
  FStore.Set(reg::SerialNumber, Serial);
}

TControllerMemory TController::Memory() const {
  TControllerMemory M;
  for (const auto& A : FStore.Areas()) {
    if (!A.Persistent) continue;
    for (std::size_t I = 0; I < A.Count; ++I) {
      const auto Addr = static_cast<std::uint16_t>(A.First + I);
      M.Registers[Addr] = FStore.Get(Addr);
    }
  }
  // Saved in seconds because the register shows whole hours only and would lose up to 3599 s at
  // each save.
  M.HourMeterSeconds = FLive.HourMeterSeconds();
  M.MaintenanceAtSeconds = FMaintenanceAt;
  M.Starts = FStarts;
  M.Mode = FPanel.Mode();
  M.PasswordOn = FPasswordOn;
  M.FailureLog = {FFailureLog.Position(), FFailureLog.Count(), FFailureLog.Slots()};
  M.EventLog = {FEventLog.Position(), FEventLog.Count(), FEventLog.Slots()};
  return M;
}

bool TController::Restore(const TControllerMemory& M, std::string& Error) {
  // All registers are checked before any is set, so one unknown address rejects the whole memory
  // without a partial restore.
  for (const auto& [Addr, Value] : M.Registers) {
    const TArea* A = FStore.AreaOf(Addr);
    if (!A || !A->Persistent) {
      Error = "register " + std::to_string(Addr) + " is not one this controller keeps";
      return false;
    }
  }
  // Checked on copies first, so that a bad log leaves the controller as it was.
  TEventLog Failures = FFailureLog, Events = FEventLog;
  std::string Why;
  if (!Failures.Restore(M.FailureLog.Position, M.FailureLog.Count, M.FailureLog.Slots, Why)) {
    Error = "failure log " + Why;
    return false;
  }
  if (!Events.Restore(M.EventLog.Position, M.EventLog.Count, M.EventLog.Slots, Why)) {
    Error = "event log " + Why;
    return false;
  }
  // From here on no step reports a failure. Registers that the memory does not list keep their
  // present values.
  for (const auto& [Addr, Value] : M.Registers) FStore.Set(Addr, Value);
  // The identification block is not persistent, so its serial word is taken again from the
  // restored serial register.
  FIdentification[2] = FStore.Get(reg::SerialNumber);
  FStore.Set(IdentificationFirst + 2, FIdentification[2]);
  FFailureLog = Failures;
  FEventLog = Events;
  FLive.SetHourMeterSeconds(M.HourMeterSeconds);
  FMaintenanceAt = M.MaintenanceAtSeconds;
  FStarts = M.Starts;
  FPasswordOn = M.PasswordOn;
  FPanel.Restore(M.Mode);
  return true;
}

}  // namespace sim
