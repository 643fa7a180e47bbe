#include "cli/monitor_commands.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <sstream>

#include "cli/cli_session.h"
#include "cli/show_command.h"
#include "cli/visible_stream.h"
#include "editor/formatters.h"
#include "files/whole_file.h"
#include "monitor/clock_sync.h"
#include "monitor/measurements.h"
#include "monitor/status_summary.h"
#include "params/controller_requests.h"

namespace cli {

namespace {

using namespace std::chrono_literals;
constexpr auto ChainLimit = 60s;

std::chrono::milliseconds Millis(double Seconds) {
  return std::chrono::milliseconds(static_cast<long long>(Seconds * 1000));
}

// Finds the controller as the connect button does; false after saying so on Err.
bool Find(TSession& S, const TMonitorOptions& Options, std::ostream& Err) {
  if (S.Connect(Millis(Options.TimeoutSeconds))) return true;
  Err << "no controller found\n";
  return false;
}

// Runs what was asked of the controller to its end; false after saying where it stopped.

// One status read through the status poll; false after saying why it brought nothing.
bool ReadStatus(TSession& S, std::ostream& Err) {
  auto& F = S.Form;
  F.Requests.ClearFailure();
  const auto Before = F.Status.Replies;
  F.Status.Timer7Timer();
  if (!S.Finish(ChainLimit, "status", Err)) return false;
  if (F.Status.Replies == Before) {
    Err << "torvan: status stopped: the link closed before register 14000 answered\n";
    return false;
  }
  F.Lamps.timerLedTimer();  // the keys offered follow the MANUAL lamp
  return true;
}

std::string Plain(std::uint16_t Value, monitor::TScale Scale) {
  char B[32];
  if (Scale == monitor::TScale::Tenths) {
    std::snprintf(B, sizeof B, "%u.%u", Value / 10u, Value % 10u);
  } else {
    std::snprintf(B, sizeof B, "%u.%02u", Value / 100u, Value % 100u);
  }
  return B;
}

void PrintText(TSession& S, std::ostream& Out) {
  Out << S.Where() << '\n';
  const auto Summary = monitor::StatusSummary(S.Form.Image, S.Form.Ident.Hold[0], '.');
  for (const auto& M : Summary.Measurements) {
    char Caption[16];
    std::snprintf(Caption, sizeof Caption, "%-8s", M.Caption.c_str());
    Out << Caption;
    for (const auto& V : M.Values) Out << "  " << V;
    Out << '\n';
  }
  for (const auto& [Name, Value] : Summary.Readings) Out << PadRight(Name, 13) << Value << '\n';
  Out << "lamps       ";
  for (std::size_t N = 0; N < Summary.Lamps.size(); ++N)
    Out << (N ? ", " : " ") << Summary.Lamps[N];
  Out << (Summary.Lamps.empty() ? " none\n" : "\n");
}

void PrintJson(TSession& S, std::ostream& Out) {
  const auto& F = S.Form;
  const auto& R = F.Image.Registro;
  std::ostringstream J;
  J << "{\"caption\": \"" << F.Model["modulo"].Text << "\"";
  const auto* Table = monitor::ModelTable(F.Ident.Hold[0]);
  const auto Rows = monitor::MeasureRows();
  for (std::size_t Row = 0; Table && Row < Rows.size(); ++Row) {
    std::string Values;
    int Shown = 0;
    for (int C = 0; C < Rows[Row].Columns; ++C) {
      const int Word = (*Table)[Row][static_cast<std::size_t>(C)];
      if (Word < 0) continue;
      Values += (Shown++ ? ", " : "") + Plain(R[static_cast<std::size_t>(Word)], Rows[Row].Scale);
    }
    if (!Shown) continue;
    J << ", \"" << Rows[Row].Row
      << "\": " << (Rows[Row].Columns == 1 ? Values : "[" + Values + "]");
  }
  J << ", \"rpm\": " << R[26];
  J << ", \"temperature\": " << (R[27] > 120 ? std::string("null") : std::to_string(R[27]));
  J << ", \"oilPressure\": "
    << (R[28] > 1200 ? std::string("null") : Plain(R[28], monitor::TScale::Hundredths));
  J << ", \"fuelLevel\": " << R[29];
  J << ", \"battery\": " << Plain(R[32], monitor::TScale::Tenths);
  J << ", \"hourMeterSeconds\": " << ((std::uint32_t{R[0]} << 16) | R[1]);
  J << ", \"lamps\": [";
  const auto Lamps = monitor::StatusSummary(F.Image, F.Ident.Hold[0]).Lamps;
  for (std::size_t N = 0; N < Lamps.size(); ++N) J << (N ? ", " : "") << '"' << Lamps[N] << '"';
  J << "]}";
  Out << J.str() << '\n';
}

std::atomic<bool> Interrupted{false};
extern "C" void OnInterrupt(int) {
  Interrupted = true;
}

void PrintStatus(TSession& S, const TMonitorOptions& Options, std::ostream& Out) {
  if (Options.Json) {
    PrintJson(S, Out);
  } else {
    PrintText(S, Out);
  }
  Out.flush();
}

// One reading of the watch in text: headed by the time it was read. On a terminal each
// reading takes the place of the one before (the cursor goes back over its lines); piped,
// the readings follow one another as lines.
class TWatchText {
 public:
  TWatchText(std::ostream& Out)
      : FOut(Out), FTerminal(&Out == &std::cout && isatty(STDOUT_FILENO)) {}
  void Show(TSession& S) {
    std::ostringstream Block;
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    localtime_r(&Now, &Local);
    char Time[32];
    std::strftime(Time, sizeof Time, "%H:%M:%S", &Local);
    Block << "read at " << Time << '\n';
    PrintText(S, Block);
    const std::string Text = Block.str();
    if (FTerminal && FLines > 0) {
      // Back to the first line of the last reading, and clear from there down.
      WriteRaw(FOut, "\x1B[" + std::to_string(FLines) + "F\x1B[J");
    }
    FOut << Text << std::flush;
    FLines = static_cast<int>(std::count(Text.begin(), Text.end(), '\n'));
  }
  // Something else was printed on the terminal: the next reading starts below it.
  void Interrupted() { FLines = 0; }

 private:
  std::ostream& FOut;
  bool FTerminal;
  int FLines = 0;
};

// What one poll of the watch brought.
enum class TPoll {
  Shown,    // a reply, shown
  Missed,   // no reply, or one spoiled on the way: the next poll may bring one
  Refused,  // an exception reply: the controller will not give the block
  Gone,     // the link closed under the watch
};

TPoll PollStatus(TSession& S) {
  auto& F = S.Form;
  F.Requests.ClearFailure();
  const auto Before = F.Status.Replies;
  F.Status.Timer7Timer();
  S.RunChain(ChainLimit);  // every request ends within the link's time-out
  if (F.Status.Replies != Before) {
    F.Lamps.timerLedTimer();
    return TPoll::Shown;
  }
  const auto& Failure = F.Requests.Failure();
  if (!F.Requests.Open() || (Failure && Failure->LinkClosed)) return TPoll::Gone;
  if (Failure && Failure->Reply == modbus::srExceptionReply) return TPoll::Refused;
  return TPoll::Missed;
}

std::string Polls(std::uint32_t Count) {
  return std::to_string(Count) + (Count == 1 ? " poll" : " polls");
}

// The status every second, as the live panel polls it: a reply that does not come or comes
// spoiled is counted and the next poll goes out, so a noisy line or a controller busy for a
// moment does not end the watch. It ends (2) when the link is gone, when the controller
// refuses the block, or when the time-out passes without a single reply.
int WatchStatus(TSession& S, const TMonitorOptions& Options, std::ostream& Out, std::ostream& Err) {
  using Clock = std::chrono::steady_clock;
  Interrupted = false;
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  auto& F = S.Form;
  const auto Silence = Millis(Options.TimeoutSeconds);
  auto LastReply = Clock::now();
  std::uint32_t Missed = 0, MissedSinceReply = 0;
  TWatchText Text(Out);
  auto Why = [&F] {
    const auto& Failure = F.Requests.Failure();
    return Failure ? ": " + params::DescribeFailure(*Failure) : std::string();
  };
  while (!Interrupted) {
    const auto Start = Clock::now();
    switch (PollStatus(S)) {
      case TPoll::Shown:
        if (MissedSinceReply) {
          Err << "torvan: status: the controller answers again after " << Polls(MissedSinceReply)
              << " missed\n";
          Text.Interrupted();
        }
        MissedSinceReply = 0;
        LastReply = Clock::now();
        if (Options.Json) {
          PrintStatus(S, Options, Out);
        } else {
          Text.Show(S);
        }
        // No one takes the readings any more (a full disk, a reader gone): the watch has no
        // end of its own, so it ends here and main says why.
        if (!Out) return 1;
        break;
      case TPoll::Missed:
        ++Missed;
        ++MissedSinceReply;
        if (Clock::now() - LastReply >= Silence) {
          Err << "torvan: status stopped: no reply for " << Options.TimeoutSeconds << " s, "
              << Polls(Missed) << " missed in all" << Why() << '\n';
          return 2;
        }
        Err << "torvan: status: poll missed, " << Missed << " in all" << Why() << '\n';
        Text.Interrupted();
        break;
      case TPoll::Refused:
        Err << "torvan: status stopped" << Why() << '\n';
        return 2;
      case TPoll::Gone:
        Err << "torvan: status stopped: the link to " << F.Link.ModbusConnection1.Port()
            << " is gone" << (Missed ? ", " + Polls(Missed) + " missed in all" : std::string())
            << Why() << '\n';
        return 2;
    }
    S.Loop.RunUntil(
        [] { return Interrupted.load(); },
        std::chrono::duration_cast<std::chrono::milliseconds>(1s - (Clock::now() - Start)));
  }
  return 0;
}

}  // namespace

int RunStatus(const TMonitorOptions& Options, std::ostream& Out, std::ostream& Err) {
  TSession S(Options.Port);
  if (!Find(S, Options, Err)) return 2;
  if (Options.Watch) return WatchStatus(S, Options, Out, Err);
  if (!ReadStatus(S, Err)) return 2;
  PrintStatus(S, Options, Out);
  return 0;
}

int RunKey(const TMonitorOptions& Options, std::ostream& Out, std::ostream& Err) {
  const auto* Key = monitor::TRemoteKeys::ByCommand(Options.Key);
  if (!Key) {
    Err << "torvan: unknown key " << Options.Key
        << " (AUTO, MANUAL, INIBIDO, RESET, START, STOP, GEN-CLOSE, GEN-OPEN, MAINS-CLOSE, "
           "MAINS-OPEN)\n";
    return 1;
  }
  TSession S(Options.Port);
  if (!Find(S, Options, Err)) return 2;
  if (!ReadStatus(S, Err)) return 2;
  if (monitor::TRemoteKeys::NeedsManual(*Key) && !editor::bitTest(S.Form.Image.Registro[6], 1)) {
    Err << "torvan: " << Options.Key << " refused: the controller is not in MANUAL\n";
    return ExitRefused;
  }
  S.Form.Requests.ClearFailure();
  if (!S.Form.Keys.Click(Key->Name) || !S.Finish(ChainLimit, "key", Err)) return 2;
  Out << Options.Key << " sent to " << S.Where() << '\n';
  return 0;
}

int RunClock(const TMonitorOptions& Options, std::ostream& Out, std::ostream& Err) {
  monitor::TClockTime T;
  if (Options.Time) {
    const auto Parsed = monitor::ParseClockTime(*Options.Time);
    if (!Parsed) {
      Err << "torvan: --set wants a real time as \"YYYY-MM-DD HH:MM:SS\" (years 2000..2099), "
             "not \""
          << *Options.Time << "\"\n";
      return 1;
    }
    T = *Parsed;
  } else {
    T = monitor::LocalTime(std::chrono::system_clock::now());
  }
  TSession S(Options.Port);
  if (!Find(S, Options, Err)) return 2;
  S.Form.Requests.ClearFailure();
  if (!S.Form.Clock.Send(T) || !S.Finish(ChainLimit, "clock", Err)) return 2;
  Out << "clock of " << S.Where() << " set to " << monitor::ClockText(T) << '\n';
  return 0;
}

int RunLog(const TMonitorOptions& Options, std::ostream& Out, std::ostream& Err) {
  if (Options.Log != "failures" && Options.Log != "events") {
    Err << "torvan: log wants failures or events, not " << Options.Log << '\n';
    return 1;
  }
  TSession S(Options.Port);
  if (!Find(S, Options, Err)) return 2;
  auto& Log = Options.Log == "failures" ? S.Form.FailureLog : S.Form.EventLog;
  S.Form.Requests.ClearFailure();
  Log.Click();
  const bool Complete = S.Finish(ChainLimit, "log", Err);
  const std::string& Memo = S.Form.Model[monitor::LogMemo].Text;
  if (!Memo.empty()) Out << Memo << '\n';
  if (Log.Cut) Err << "torvan: the listing was cut: see its last line\n";
  // The file is touched only once the whole log is in: a log read part-way, or a listing the
  // controller's own header cut short, would pass for the whole of it, and a controller that
  // never answered would have emptied the old file.
  const bool Whole = Complete && !Log.Cut;
  if (Options.Csv && !Whole) {
    Err << "torvan: " << *Options.Csv << " left as it was: the log was not read to its end\n";
  } else if (Options.Csv) {
    try {
      files::WriteWholeFile(*Options.Csv, Log.Csv(monitor::TLogReader::PlainCsvHeader));
    } catch (const files::TWriteError& E) {
      Err << "torvan: " << E.what() << '\n';
      return 1;
    }
  }
  return Whole ? 0 : 2;
}

}  // namespace cli
