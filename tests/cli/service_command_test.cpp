// torvan service code, serial and hours against torvan-sim: what each writes, read from the
// registers the simulator keeps, and values the page's box would not send, which touch no
// controller at all.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/service_command.h"
#include "sim_harness.h"

using namespace std::chrono_literals;
using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

// Both streams are kept beside the exit code, so a failed check can print what the command said,
// and a refusal can be told by its text as well as by its code.
struct TRun {
  int Code;
  std::string Out, Err;
};

// Runs the command inside the test process, with string streams in place of the terminal. The
// value comes before the port here but last in the options, so the braces below swap them.
TRun Service(const char* Box, const std::string& Value, const std::string& Port,
             double Timeout = 10) {
  std::ostringstream Out, Err;
  const int Code = cli::RunServiceBox(Box, {Port, Timeout, Value}, Out, Err);
  return {Code, Out.str(), Err.str()};
}

// Parses the file anew at each call, so a test sees the registers as they stand at that moment.
// Text that is no JSON throws, which fails the test.
nlohmann::json State(const std::string& Path) {
  return nlohmann::json::parse(simtest::ReadFile(Path));
}

struct TWriteCase {
  const char* Box;
  const char* Value;
  const char* Register;  // in the state file's registers; nullptr: the hour meter
  // A register's content, or whole hours where Register is null; the test turns the hours into
  // seconds.
  long Expected;
  const char* Said;
};
// GoogleTest finds this by its name and signature and names a failing case by box and value,
// instead of dumping the bytes of the struct.
void PrintTo(const TWriteCase& C, std::ostream* Os) {
  *Os << C.Box << ' ' << C.Value;
}

class Writes : public testing::TestWithParam<TWriteCase> {};

}  // namespace

// The state file is read as soon as the command returns, with no wait in between: the test relies
// on the simulator having saved the write by then.
TEST_P(Writes, LandInTheSimulatorsRegister) {
  const auto& C = GetParam();
  TTempFolder Folder;
  const std::string Path = Folder / "state.json";
  TSimRun Sim({"--state", Path});
  const auto R = Service(C.Box, C.Value, Sim.Port());
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_NE(R.Out.find(C.Said), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find(Sim.Port()), std::string::npos) << R.Out;
  const auto S = State(Path);
  if (C.Register) {
    EXPECT_EQ(S.at("registers").at(C.Register).get<long>(), C.Expected);
  } else {
    // The meter is kept in seconds: 1500 hours are expected as 5400000.
    EXPECT_EQ(S.at("hour_meter_seconds").get<long>(), C.Expected * 3600);
  }
}

// 65535 is the largest value a 16-bit register holds. 2.5 must land as 2, so a half is not rounded
// up here. The hour meter has no key among the registers, so its number, 37541, is checked in the
// message alone.
INSTANTIATE_TEST_SUITE_P(Boxes, Writes,
                         testing::Values(TWriteCase{"NumberBox4", "65535", "20000", 65535,
                                                    "wrote 65535 to register 20000 (command code)"},
                                         TWriteCase{"NumberBox4", "2.5", "20000", 2,
                                                    "wrote 2 to register 20000"},
                                         TWriteCase{"NumberBox3", "4321", "49117", 4321,
                                                    "wrote 4321 to register 49117 (serial number)"},
                                         TWriteCase{"NumberBox2", "1500", nullptr, 1500,
                                                    "wrote 1500 to register 37541 (hour meter)"}));

TEST(ServiceCommand, ValuesTheBoxWouldNotSendTouchNoController) {
  TTempFolder Folder;
  // A path inside a fresh folder that nothing creates. Looking for a controller there ends with
  // code 2, so code 1 in the loop shows that the value was refused first.
  const std::string Nowhere = Folder / "no-port";
  for (const auto& [Box, Value] :
       std::vector<std::pair<const char*, const char*>>{{"NumberBox4", "0"},
                                                        {"NumberBox4", "65535.5"},
                                                        {"NumberBox3", "setenta"},
                                                        {"NumberBox2", "0"},
                                                        {"NumberBox2", ""}}) {
    const auto R = Service(Box, Value, Nowhere);
    EXPECT_EQ(R.Code, 1) << Box << " " << Value << ": " << R.Err;
    EXPECT_NE(R.Err.find("nothing written"), std::string::npos) << R.Err;
  }
  // The counter-check to the loop: the same missing port with a good value gives 2, not 1. The
  // short time-out keeps the wait for a controller that never comes to about half a second.
  EXPECT_EQ(Service("NumberBox4", "7", Nowhere, 0.5).Code, 2)
      << "a good value looks for the controller";
}

// The command itself: the children are reached through the parent and take the options
// every sub-command takes.
TEST(ServiceCommand, TheCommandLineReachesEachChild) {
  TTempFolder Folder;
  const std::string Path = Folder / "state.json";
  TSimRun Sim({"--state", Path});
  // Runs the built program as a child process, so its own parsing is tested too. A child that does
  // not end in time or dies by a signal gives -1, which no exit code can equal.
  auto Torvan = [](const std::vector<std::string>& Args) {
    std::vector<std::string> Argv = {TORVAN_CLI_PATH};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    testsupport::TChildProcess P(Argv);
    // Output is read to its end before the wait, since a child whose pipe is full would block and
    // never exit.
    while (P.ReadLine(30s)) {
    }
    const auto Status = P.Wait(30s);
    return Status && WIFEXITED(*Status) ? WEXITSTATUS(*Status) : -1;
  };
  EXPECT_EQ(Torvan({"service", "code", "77", "--port", Sim.Port()}), 0);
  EXPECT_EQ(Torvan({"service", "serial", "--fast", "9", "--port", Sim.Port(), "--timeout", "5"}),
            0);
  EXPECT_EQ(Torvan({"service", "hours", "3", "--port", Sim.Port()}), 0);
  // Read once after the three writes, so it also shows that no later command disturbed what an
  // earlier one had set.
  const auto S = State(Path);
  EXPECT_EQ(S.at("registers").at("20000").get<int>(), 77);
  EXPECT_EQ(S.at("registers").at("49117").get<int>(), 9);
  EXPECT_EQ(S.at("hour_meter_seconds").get<long>(), 3 * 3600);
  EXPECT_EQ(Torvan({"service", "code", "0", "--port", Sim.Port()}), 1);
  EXPECT_NE(Torvan({"service"}), 0) << "a child is required";
}
