/*
 * Walks one circular log of the controller as a chain of single reads and turns the records into
 * text. Click asks for the header; its reply resets the listing and calls RequestNext, and each
 * awaited record reply is stored and shown before the next one is requested. The chain ends when
 * Done is set; Stop sets Cut as well and says why. Both logs write to the same form controls, so
 * the header of a new listing clears what was there. Csv works from Store and Counter, without
 * asking the controller again.
 */
#include "monitor/log_reader.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>

#include "monitor/log_names.h"

namespace monitor {

const TLogReader::TKind TLogReader::Failures{7102, 7000, 100, "Log de Falhas e Avisos", false};
const TLogReader::TKind TLogReader::Events{8202, 8000, 200, "Log de Eventos", true};

// Kind, Model and Requests are kept by reference and must outlive the reader.
TLogReader::TLogReader(app::TFormModel& Model, params::TControllerRequests& Requests,
                       const TKind& AKind)
    : Kind(AKind),
      Store(static_cast<std::size_t>(AKind.Capacity)),
      FModel(Model),
      FRequests(Requests) {
  // The readers of both logs can share one model: the first declares the controls, the second
  // finds them there.
  if (!FModel.Has("TabLog")) {
    FModel.Declare("TabLog");
    FModel.Declare("logTitulo");
    FModel.Declare(LogMemo);
  }
}

void TLogReader::Click() {
  Done = false;
  // With nothing awaited, a record still on its way from the earlier listing fails the test in
  // Reply.
  FAwaited.reset();
  FRequests.Read(Kind.Header, 2);
}

void TLogReader::Append(const std::string& Text) {
  FModel["tabcontrol2"].ActivePage = "TabLog";
  FModel["logTitulo"].Text = Kind.Title;
  auto& Memo = FModel[LogMemo].Text;
  if (!Memo.empty()) Memo += '\n';
  Memo += Text;
}

void TLogReader::Stop(const std::string& Why) {
  Cut = true;
  Done = true;
  Append(Why);
}

// Steps back before it reads, wrapping from 0 to Max - 1. With Pointer 2 and Max 100 the failure
// log is read at registers 7001, 7000 and then 7099. Max is at least 1 here, because Reply checks
// FLimit before the first call.
void TLogReader::RequestNext() {
  Pointer =
      Pointer > 0 ? static_cast<std::uint8_t>(Pointer - 1) : static_cast<std::uint8_t>(Max - 1);
  // Positions past the ones the controller's log can hold cannot be records.
  if (Pointer > Kind.Capacity) {
    Stop("Listagem interrompida: o controlador indicou a posição " + std::to_string(Pointer) +
         ", fora do registro (0 a " + std::to_string(Kind.Capacity) + ").");
    return;
  }
  const auto Register = static_cast<std::uint16_t>(Kind.Records + Pointer);
  if (FRequests.Read(Register, 2)) {
    FAwaited = Register;
  } else {
    // Only a reply moves the listing on, so a request that was not made has to end it here.
    Done = true;
  }
}

void TLogReader::Reply(std::uint16_t Start, std::uint16_t, const modbus::TRegValues& Values) {
  if (Values.size() < 2) return;
  if (Start == Kind.Header) {
    FModel[LogMemo].Text.clear();
    FModel["logTitulo"].Text = Kind.Title;
    FModel["tabcontrol2"].ActivePage = "TabLog";
    Header = {Values[0], Values[1]};
    // The first header word packs two bytes: 0x0564 gives Pointer 5 and Max 100.
    Pointer = static_cast<std::uint8_t>(Values[0] >> 8);
    Max = static_cast<std::uint8_t>(Values[0] & 0xFF);
    Size = static_cast<std::uint8_t>(Values[1] & 0xFF);
    Counter = 0;
    Cut = false;
    // Keeps Counter below Capacity whenever a record is stored, so the index into Store stays in
    // range.
    FLimit = std::min<int>(Max, Kind.Capacity);
    if (FLimit > 0) {
      RequestNext();
    } else {
      Done = true;
    }
    return;
  }
  // An empty FAwaited differs from any register, so a repeated reply is dropped too.
  if (Done || Start != FAwaited) return;
  FAwaited.reset();
  Last = {Values[0], Values[1]};
  const std::uint32_t Value = (std::uint32_t{Values[0]} << 16) | Values[1];
  Store[Counter] = Value;
  ++Counter;
  Append(Line(Counter, Value));
  if (Counter < FLimit) {
    RequestNext();
  } else if (Max > FLimit) {
    Stop("Listagem interrompida: o controlador indicou " + std::to_string(Max) +
         " registros; são listados os " + std::to_string(FLimit) + " mais recentes.");
  } else {
    Done = true;
  }
}

std::string TLogReader::Line(std::uint8_t Number, std::uint32_t Value) const {
  using namespace std::chrono;
  // The controller counts local seconds from 1970 and keeps no time zone.
  const sys_seconds When{seconds{Value}};
  const auto Day = floor<days>(When);
  const year_month_day Date{Day};
  const hh_mm_ss Time{When - Day};
  // Whole minutes are multiples of 60, so the code never disturbs the date or minute shown:
  // 1710511653 is 15/03/2024 14:07 with code 33, a warning.
  const int Code = static_cast<int>(Value % 60);
  char Text[64];
  std::snprintf(Text, sizeof Text, "%03u  %02u/%02u/%04d %02d:%02d      ", unsigned(Number),
                unsigned(Date.day()), unsigned(Date.month()), int(Date.year()),
                int(Time.hours().count()), int(Time.minutes().count()));
  return Text + KindText(Code) + Name(Code);
}

std::string TLogReader::KindText(int Code) const {
  if (Kind.Events) return "Evento:  ";
  return Code < 32 ? "Falha:  " : "Aviso:  ";
}

std::string TLogReader::Csv(std::string_view Header) const {
  std::ostringstream Out;
  Out << Header << '\n';
  for (int N = 0; N < Counter; ++N) {
    const std::uint32_t Value = Store[static_cast<std::size_t>(N)];
    const int Code = static_cast<int>(Value % 60);
    // The seconds of a stamp are the record's code, not a time: the record happened in its
    // minute, as the listing shows it. The controller's seconds are its local time already:
    // no zone is applied.
    const std::time_t Minute = Value - static_cast<std::uint32_t>(Code);
    std::tm When{};
    gmtime_r(&Minute, &When);
    char Time[32];
    std::strftime(Time, sizeof Time, "%Y-%m-%dT%H:%M:%S", &When);
    std::string Kind = KindText(Code);
    Kind = Kind.substr(0, Kind.find(':'));
    Out << N + 1 << ',' << Time << ',' << Kind << ',' << Code << ",\"" << Name(Code) << "\"\n";
  }
  return Out.str();
}

const std::string& TLogReader::Name(int Code) const {
  return Kind.Events ? EventName(Code) : FailureName(Code);
}

}  // namespace monitor
