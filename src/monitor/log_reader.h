#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/form_model.h"
#include "modbus/modbus_types.h"
#include "params/controller_requests.h"

namespace monitor {

// One of the controller's two circular logs, read record by record, newest first, walking
// back from the write position; every record becomes one line of the shared listing.
class TLogReader {
 public:
  struct TKind {
    std::uint16_t Header;   // two registers: position and count, size
    std::uint16_t Records;  // record n starts at Records + n
    int Capacity;           // records the store holds, and the highest position accepted
    const char* Title;
    bool Events;  // names and kind of the event log, else failures and warnings
  };
  static const TKind Failures;
  static const TKind Events;

  TLogReader(app::TFormModel& Model, params::TControllerRequests& Requests, const TKind& Kind);

  // "Ver registros": asks for the header; the records follow one by one. A press while a
  // listing runs starts it over: what the earlier one still had on its way is dropped.
  void Click();
  // The dispatcher's branch for the header and the records of this log.
  void Reply(std::uint16_t Start, std::uint16_t Count, const modbus::TRegValues& Values);
  // The listing line of a record: "001  15/03/2024 14:07      Falha:  Parada de Emergência".
  std::string Line(std::uint8_t Number, std::uint32_t Value) const;
  // "Falha:  ", "Aviso:  " or "Evento:  ", and the name, of a record's code (value mod 60).
  std::string KindText(int Code) const;
  const std::string& Name(int Code) const;
  // The records of the last listing as CSV: number, ISO date and time of the record's minute
  // (seconds 00), kind, code, name, under Header. The window's file is handed on in Portuguese;
  // the command line keeps the English names that scripts read it by. Every column but the
  // name is an integer or an ISO time, so no decimal separator can disagree with a
  // spreadsheet's.
  static constexpr std::string_view WindowCsvHeader = "número,data e hora,tipo,código,descrição";
  static constexpr std::string_view PlainCsvHeader = "number,time,kind,code,name";
  std::string Csv(std::string_view Header = WindowCsvHeader) const;

  const TKind& Kind;
  std::array<std::uint16_t, 2> Header{};  // headerWF / headerEvents
  std::uint8_t Pointer = 0;               // _hist_pointer / _event_pointer
  std::uint8_t Max = 0;                   // _hfMax / _evMax
  std::uint8_t Size = 0;                  // LOGSIZE / EVSIZE
  std::uint8_t Counter = 0;               // histCounter / eventCounter
  std::vector<std::uint32_t> Store;       // wfLog / eventLog, newest first
  std::array<std::uint16_t, 2> Last{};    // dataWF: the last record read
  bool Cut = false;                       // the listing stopped short of what was reported
  bool Done = false;                      // the listing reached its end

 private:
  void RequestNext();
  void Append(const std::string& Text);
  void Stop(const std::string& Why);

  app::TFormModel& FModel;
  params::TControllerRequests& FRequests;
  int FLimit = 0;
  // The record register this listing asked for last: a reply at any other register is left
  // over from a listing that a new press started over, and is not this listing's.
  std::optional<std::uint16_t> FAwaited;
};

// The listing shared by both logs.
inline constexpr const char* LogMemo = "memoLog";

}  // namespace monitor
