// --fast on the torvan command: each sub-command that talks to a controller takes it, and a
// whole download with replies ended by their length gives the same parameter file as one
// that waits for the silence after each reply, against a controller whose replies come at
// the line speed.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace std::chrono_literals;
using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

// Runs torvan with Args to its end: "0", or its exit status and what it said on stderr.
std::string Torvan(const std::vector<std::string>& Args) {
  std::vector<std::string> Argv = {TORVAN_CLI_PATH};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  testsupport::TChildProcess P(Argv);
  while (P.ReadLine(30s)) {
    // Read to its end, so that a long listing never fills the pipe and blocks the program.
  }
  const auto Status = P.Wait(30s);
  if (Status && WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0) return "0";
  return "status " + std::to_string(Status ? *Status : -1) + ": " + P.Stderr();
}

TEST(FastOption, DownloadGivesTheSameFileAsWithoutIt) {
  TSimRun Sim({"--pace"});
  TTempFolder Folder;
  const std::string Slow = Folder / "slow.par", Fast = Folder / "fast.par";
  ASSERT_EQ(Torvan({"download", "-o", Slow, "--port", Sim.Port()}), "0");
  ASSERT_EQ(Torvan({"download", "--fast", "-o", Fast, "--port", Sim.Port()}), "0");
  const std::string Read = simtest::ReadFile(Slow);
  EXPECT_FALSE(Read.empty());
  EXPECT_EQ(simtest::ReadFile(Fast), Read);
}

TEST(FastOption, EverySubCommandThatTalksToAControllerTakesIt) {
  TSimRun Sim({"--pace"});
  TTempFolder Folder;
  const std::string File = Folder / "unit.par";
  // Those that change nothing on the controller, and one that does. What is tried here is
  // that each takes the option, not how a busy machine's lost reply ends a job: each request
  // may be sent again.
  const std::vector<std::vector<std::string>> Commands = {
      {"identify", "--fast", "--port", Sim.Port()},
      {"download", "--fast", "-o", File, "--port", Sim.Port()},
      {"upload", "--fast", File, "--port", Sim.Port()},
      {"status", "--fast", "--port", Sim.Port()},
      {"log", "--fast", "events", "--port", Sim.Port()},
      {"show", "--fast", "--port", Sim.Port()},
      {"compare", "--fast", File, "controller", "--port", Sim.Port()},
      {"report", "--fast", "-o", Folder / "report.html", "--port", Sim.Port()},
  };
  for (auto C : Commands) {
    C.insert(C.end(), {"--retries", "3"});
    EXPECT_EQ(Torvan(C), "0") << C[0];
  }
  for (const char* Help : {"key", "clock", "firmware"}) {
    EXPECT_EQ(Torvan({Help, "--fast", "--help"}), "0") << Help;
  }
}

}  // namespace
