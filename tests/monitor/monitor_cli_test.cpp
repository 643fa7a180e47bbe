// The command line's status, key, clock and log against the real torvan-sim process.
#include <gtest/gtest.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/monitor_commands.h"
#include "sim_harness.h"

using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

// What one command left behind: its exit code and the full text of both streams, so a failed check
// can print Err or Out as its reason.
struct TRun {
  int Code;
  std::string Out, Err;
};

// The command runs inside the test process on string streams, so only the simulator is a separate
// process. Options is taken by value, and a test can go on changing its own copy between calls.
template <typename F>
TRun Invoke(F Command, cli::TMonitorOptions Options) {
  std::ostringstream Out, Err;
  const int Code = Command(Options, Out, Err);
  return {Code, Out.str(), Err.str()};
}

// getline drops the newline and gives no extra empty line after a final one, so the size of the
// result is the number of rows written.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Out;
  std::istringstream In(Text);
  for (std::string L; std::getline(In, L);) Out.push_back(L);
  return Out;
}

class MonitorCli : public testing::Test {
 protected:
  cli::TMonitorOptions With() {
    cli::TMonitorOptions O;
    O.Port = Sim.Port();
    return O;
  }
  // Parsed afresh at each call, so it shows the simulator's latest write. It needs a write to have
  // happened first: SetClock or an accepted key.
  nlohmann::json State() { return nlohmann::json::parse(simtest::ReadFile(StateFile)); }
  // The simulator writes its state file at the first write it gets; a clock write makes one.
  void SetClock() {
    // A fatal assertion here leaves only SetClock; the calling test still goes on.
    auto O = With();
    O.Time = "2026-03-15 14:07:00";
    const auto R = Invoke(cli::RunClock, O);
    ASSERT_EQ(R.Code, 0) << R.Err;
  }

  // The order of these three matters: StateFile is built from Folder and Sim starts with
  // StateFile. Destruction runs backwards, so Sim goes before the folder it writes into.
  TTempFolder Folder;
  std::string StateFile = Folder / "state.json";
  TSimRun Sim{{"--model", "TorvanC", "--state", StateFile}};
};

}  // namespace

TEST_F(MonitorCli, StatusShowsTheMeasurementsAndTheHourMeter) {
  SetClock();
  auto R = Invoke(cli::RunStatus, With());
  ASSERT_EQ(R.Code, 0) << R.Err;
  const std::uint32_t Seconds = State().at("hour_meter_seconds");
  char Meter[32];
  // Whole hours, then the minutes left over: 7325 seconds would print as 00002:02.
  std::snprintf(Meter, sizeof Meter, "hour meter   %05u:%02u", Seconds / 3600, Seconds / 60 % 60);
  EXPECT_NE(R.Out.find(Meter), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find("V FN"), std::string::npos);

  auto O = With();
  O.Json = true;
  R = Invoke(cli::RunStatus, O);
  ASSERT_EQ(R.Code, 0) << R.Err;
  const auto J = nlohmann::json::parse(R.Out);
  EXPECT_EQ(J.at("RedeFF").size(), 3u);
  EXPECT_GT(J.at("RedeFF")[0].get<double>(), 100.0) << "volts, not tenths";
  EXPECT_EQ(J.at("hourMeterSeconds").get<std::uint32_t>(), Seconds);
}

TEST_F(MonitorCli, ManualKeysWaitForManualMode) {
  auto O = With();
  O.Key = "START";
  auto R = Invoke(cli::RunKey, O);
  EXPECT_EQ(R.Code, cli::ExitRefused);
  EXPECT_NE(R.Err.find("not in MANUAL"), std::string::npos);
  O.Key = "MANUAL";
  ASSERT_EQ(Invoke(cli::RunKey, O).Code, 0);
  EXPECT_EQ(State().at("mode"), "MANUAL");
  O.Key = "START";
  R = Invoke(cli::RunKey, O);
  ASSERT_EQ(R.Code, 0) << R.Err;
  const auto Events = State().at("event_log");
  // The records form a ring of 200 and position is the slot to be written next, so the newest is
  // one before it. Adding 199 avoids a negative index: position 0 gives 199, position 5 gives 4.
  const std::uint32_t Newest = Events.at("records")[(Events.at("position").get<int>() + 199) % 200];
  // A record is a time in seconds whose remainder by 60 carries the event code, so the time itself
  // is good to the minute only.
  EXPECT_EQ(Newest % 60, 34u) << "the controller logged a remote start";
  O.Key = "LAUNCH";
  EXPECT_EQ(Invoke(cli::RunKey, O).Code, 1);
}

TEST_F(MonitorCli, ClockIsWrittenAndTheEventLogTellsIt) {
  SetClock();
  auto O = With();
  O.Log = "events";
  auto R = Invoke(cli::RunLog, O);
  ASSERT_EQ(R.Code, 0) << R.Err;
  const auto L = Lines(R.Out);
  ASSERT_FALSE(L.empty());
  // The first 21 characters are the three-digit number, two blanks and the 16 characters of date
  // and time.
  EXPECT_EQ(L[0].substr(0, 21), "001  15/03/2026 14:07") << L[0];
  EXPECT_NE(L[0].find("Hora / data alterado(Remoto)"), std::string::npos) << L[0];
  for (const char* Bad : {"2026-02-30", "15/03/2026 14:07", "2026-03-15 24:00:00",
                          "2026-02-30 12:00:00", "2024-02-31 23:00:00"}) {
    O.Time = Bad;
    EXPECT_EQ(Invoke(cli::RunClock, O).Code, 1) << Bad;
  }
}

TEST_F(MonitorCli, LogListsEveryRecordNewestFirstAndWritesCsv) {
  SetClock();
  auto O = With();
  O.Log = "failures";
  O.Csv = Folder / "failures.csv";
  const auto R = Invoke(cli::RunLog, O);
  ASSERT_EQ(R.Code, 0) << R.Err;
  const auto Log = State().at("failure_log");
  const int Count = Log.at("count"), Position = Log.at("position");
  const auto L = Lines(R.Out);
  ASSERT_EQ(static_cast<int>(L.size()), Count);
  // Same arithmetic as for the events, with a ring of 100.
  const std::uint32_t Newest = Log.at("records")[(Position + 99) % 100];
  const std::time_t T = Newest;
  // Formatted in UTC, so the machine's time zone cannot shift the expected text. The failure code
  // in the seconds place does no harm, because the format stops at minutes.
  std::tm When{};
  gmtime_r(&T, &When);
  char Head[32];
  std::strftime(Head, sizeof Head, "001  %d/%m/%Y %H:%M", &When);
  EXPECT_EQ(L[0].substr(0, 21), Head);
  const auto Csv = Lines(simtest::ReadFile(*O.Csv));
  // The printed list has one line for each record and no heading; the CSV adds its heading line,
  // hence one more.
  ASSERT_EQ(static_cast<int>(Csv.size()), Count + 1);
  EXPECT_EQ(Csv[0], "number,time,kind,code,name");
  EXPECT_EQ(Csv[1].substr(0, 2), "1,");
  EXPECT_NE(Csv[1].find("," + std::to_string(Newest % 60) + ","), std::string::npos) << Csv[1];
}
