// Any register values as the controller's replies to the suite's reads, through the window
// core's read dispatcher into the steps that turn them into state: the live status
// (measurements, hour meter, lamps, trend), both logs, the identification and the
// download's blocks, names (with the text captured from the received frame) and curves.
// The link stays closed, so no request goes out; where a log asked for its next record,
// the harness lets it wait for the reply as an open link would.
//
// Input: steps; each a byte whose bits 0-3 pick the reply (below) and bit 7 a count of the
// 1 + next byte % 125 instead of the one the suite asks for; the values follow as big-endian
// words (zero past the input's end).
//   0 identification, 1 live status, 2/4 failure/event log header, 3/5 the record the
//   failure/event log asked for, 6/7 a failure/event record of the next byte's position,
//   8 limits or parameters (next byte picks), 9 a curve block or the holidays (next byte),
//   10 a name (next byte: table and index), its frame's bytes first (a length byte, then
//   the bytes), 11 time passes (next byte × 5 ms) for the timers, 12-15 any start register
//   (next two bytes).
//
// Beyond "no crash", for any sequence of replies:
//   - the status block lands in the image word for word;
//   - a log never lists more records than its header reported or it holds, each record
//     taken is listed as its line, and a stop is said as the listing's last line;
//   - every text the window would show is valid UTF-8.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/controller_registers.h"
#include "loop/virtual_event_loop.h"
#include "params/text_encoding.h"
#include "suite/main_form.h"

namespace {

// libFuzzer treats an abort as a finding and keeps the input that caused it.
void Check(bool Condition) {
  if (!Condition) std::abort();
}

// A machine without ports, dialogs or files: nothing the replies do may reach the disk.
class TQuietPlatform : public app::TPlatform {
 public:
  std::vector<std::string> SerialPorts() override { return {}; }
  std::string WorkingDirectory() override { return "/nonexistent/torvan/bin"; }
  std::chrono::system_clock::time_point Now() override {
    return std::chrono::system_clock::time_point{std::chrono::hours{480000}};
  }
};

struct TInput {
  const std::uint8_t* P;
  std::size_t N;
  std::uint8_t Byte() {
    if (N == 0) return 0;
    --N;
    return *P++;
  }
  std::uint16_t Word() {
    const std::uint8_t Hi = Byte();
    return static_cast<std::uint16_t>(Hi << 8 | Byte());
  }
};

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Out;
  std::istringstream In(Text);
  for (std::string L; std::getline(In, L);) Out.push_back(L);
  return Out;
}

int Limit(const monitor::TLogReader& Log) {
  return std::min<int>(Log.Max, Log.Kind.Capacity);
}

// A log that asked for its next record over an open link would be waiting for it.
void LetWait(monitor::TLogReader& Log, bool HeaderSeen) {
  if (HeaderSeen && !Log.Cut && Log.Counter < Limit(Log)) Log.Done = false;
}

void CheckLog(const suite::TForm1& Form, const monitor::TLogReader& Log, std::uint8_t CounterBefore,
              std::uint16_t Start, const modbus::TRegValues& Values) {
  Check(Log.Counter <= std::max(Limit(Log), 1) &&
        Log.Store.size() == std::size_t(Log.Kind.Capacity));
  if (Log.Counter == CounterBefore || Start == Log.Kind.Header) return;
  Check(Log.Counter == CounterBefore + 1 && Values.size() >= 2);
  const std::uint32_t Value = std::uint32_t{Values[0]} << 16 | Values[1];
  Check(Log.Store[Log.Counter - 1] == Value);
  const auto Listing = Lines(Form.Model[monitor::LogMemo].Text);
  Check(!Listing.empty());
  const std::string Expected = Log.Line(Log.Counter, Value);
  if (Log.Cut) {
    Check(Listing.size() >= 2 && Listing[Listing.size() - 2] == Expected);
  } else {
    Check(Listing.back() == Expected);
  }
}

void CheckTexts(const suite::TForm1& Form) {
  for (const auto& [Name, C] : Form.Model.Controls()) {
    Check(params::IsValidUtf8(C.Text) && params::IsValidUtf8(C.Hint));
    for (const auto& Item : C.Items) Check(params::IsValidUtf8(Item));
  }
  for (const auto& Names :
       {std::vector<std::string>(Form.Image.StringEA.begin(), Form.Image.StringEA.end()),
        std::vector<std::string>(Form.Image.StringSA.begin(), Form.Image.StringSA.end()),
        std::vector<std::string>(Form.Image.StringMot.begin(), Form.Image.StringMot.end())}) {
    for (const auto& N : Names) Check(params::IsValidUtf8(N));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  loop::TVirtualEventLoop Loop;
  TQuietPlatform Platform;
  auto Form = std::make_unique<suite::TForm1>(Loop, Platform);
  modbus::TTransactionInfo Info;
  Info.Address = reg::ServerAddress;
  Info.Reply = modbus::srNormalReply;
  bool FailureHeader = false, EventHeader = false;

  TInput In{Data, Size};
  while (In.N > 0) {
    const std::uint8_t Op = In.Byte();
    std::uint16_t Start = 0, Count = 0;
    switch (Op & 0x0F) {
      case 0:
        Start = reg::Identification, Count = reg::IdentificationCount;
        break;
      case 1:
        Start = reg::LiveStatus, Count = reg::LiveStatusCount;
        break;
      case 2:
        Start = reg::FailureLogHeader, Count = 2;
        break;
      case 3:
        LetWait(Form->FailureLog, FailureHeader);
        Start = static_cast<std::uint16_t>(reg::FailureLogRecords + Form->FailureLog.Pointer);
        Count = 2;
        break;
      case 4:
        Start = reg::EventLogHeader, Count = 2;
        break;
      case 5:
        LetWait(Form->EventLog, EventHeader);
        Start = static_cast<std::uint16_t>(reg::EventLogRecords + Form->EventLog.Pointer);
        Count = 2;
        break;
      case 6:
        Start = static_cast<std::uint16_t>(reg::FailureLogRecords + In.Byte() % 101), Count = 2;
        break;
      case 7:
        Start = static_cast<std::uint16_t>(reg::EventLogRecords + In.Byte() % 201), Count = 2;
        break;
      case 8: {
        const std::uint8_t Pick = In.Byte() % 4;
        const std::uint16_t Starts[] = {reg::LowerLimits, reg::UpperLimits, reg::Parameters,
                                        reg::ParametersRead2};
        const std::uint16_t Counts[] = {reg::LimitCount, reg::LimitCount, reg::ParametersRead1Count,
                                        reg::ParametersRead2Count};
        Start = Starts[Pick], Count = Counts[Pick];
        break;
      }
      case 9: {
        const std::uint8_t Pick = In.Byte() % 4;
        Start = Pick < 3 ? static_cast<std::uint16_t>(reg::Curves + 25 * Pick) : reg::Holidays;
        Count = Pick < 3 ? reg::CurveWriteCount : reg::HolidaysReadCount;
        break;
      }
      case 10: {
        const std::uint8_t Pick = In.Byte();
        const std::uint16_t Tables[] = {reg::InputFunctionNames, reg::OutputFunctionNames,
                                        reg::EngineTypeNames};
        const std::uint16_t Counts[] = {reg::InputNameCount, reg::OutputNameCount,
                                        reg::EngineNameCount};
        Start = static_cast<std::uint16_t>(Tables[Pick % 3] + (Pick / 3) % 21);
        Count = Counts[Pick % 3];
        modbus::TFrameData Frame(In.Byte());
        for (auto& B : Frame) B = In.Byte();
        Form->Link.ModbusConnection1FrameReceive(Frame);
        break;
      }
      case 11:
        Loop.Advance(std::chrono::milliseconds{In.Byte() * 5});
        Loop.RunPending();
        continue;
      default:
        Start = In.Word();
        Count = reg::ClockCount;
        break;
    }
    if (Op & 0x80) Count = static_cast<std::uint16_t>(1 + In.Byte() % 125);
    modbus::TRegValues Values(Count);
    for (auto& V : Values) V = In.Word();

    const auto FailuresBefore = Form->FailureLog.Counter;
    const auto EventsBefore = Form->EventLog.Counter;
    const auto RepliesBefore = Form->Status.Replies;
    Form->Reads.modbusClient1HoldingRegistersRead(Info, Start, Count, Values);
    Loop.RunPending();

    if (Start == reg::FailureLogHeader && Values.size() >= 2) FailureHeader = true;
    if (Start == reg::EventLogHeader && Values.size() >= 2) EventHeader = true;
    if (Start >= reg::FailureLogRecords && Start <= reg::FailureLogHeader) {
      CheckLog(*Form, Form->FailureLog, FailuresBefore, Start, Values);
    }
    if (Start >= reg::EventLogRecords && Start <= reg::EventLogHeader) {
      CheckLog(*Form, Form->EventLog, EventsBefore, Start, Values);
    }
    if (Start == reg::LiveStatus) {
      Check(Form->Status.Replies == RepliesBefore + 1);
      const auto& R = Form->Image.Registro;
      for (std::size_t J = 0; J + 1 < Values.size() && J < R.size(); ++J)
        Check(R[J] == Values[J + 1]);
    }
  }
  CheckTexts(*Form);
  return 0;
}
