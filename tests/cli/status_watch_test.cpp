// torvan status --watch against torvan-sim: it polls through replies that are lost or come
// spoiled, counting them on stderr, and ends by itself only when the link is gone or the
// time-out passes without any reply.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim_harness.h"
#include "torvan_run.h"

using namespace std::chrono_literals;
using clitest::Has;
using simtest::TSimRun;

namespace {

// How a watch comes to its end in a case.
enum class TEnd {
  Interrupted,      // SIGTERM once four status blocks were shown
  SimulatorKilled,  // the controller goes after the first status block
  ByItself,
};

// Status blocks end with their lamps line.
bool IsLamps(const std::string& Line) {
  return Line.rfind("lamps", 0) == 0;
}

}  // namespace

TEST(StatusWatch, PollsThroughMissedRepliesAndStopsOnlyWhenTheControllerIsGone) {
  const struct {
    const char* Name;
    std::vector<std::string> Sim;
    std::vector<std::string> Args;
    TEnd End;
    int Code;
    std::vector<std::string> Says;  // on stderr
  } Cases[] = {
      // Every third reply spoiled: never more than two good ones in a row, so four blocks
      // shown mean a poll was missed on the way, and the watch went on.
      {"garbled",
       {"--garble", "3"},
       {},
       TEnd::Interrupted,
       0,
       {"torvan: status: poll missed, 1 in all: register 14000", "invalid frame",
        "the controller answers again after 1 poll missed"}},
      // Falls silent for good: the polls go on until the time-out has passed with no reply.
      {"silent",
       {"--fail-after", "4"},
       {"--timeout", "3.5"},
       TEnd::ByItself,
       2,
       {"torvan: status: poll missed, 1 in all: register 14000", "no reply",
        "torvan: status stopped: no reply for 3.5 s"}},
      // The port goes: no waiting for a time-out that would be long.
      {"gone", {}, {"--timeout", "60"}, TEnd::SimulatorKilled, 2, {"status stopped", "is gone"}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    auto Sim = std::make_unique<TSimRun>(C.Sim);
    std::vector<std::string> Argv = {TORVAN_CLI_PATH, "status", "--watch",
                                     "--fast",        "--port", Sim->Port()};
    Argv.insert(Argv.end(), C.Args.begin(), C.Args.end());
    testsupport::TChildProcess P(Argv);
    int Shown = 0;
    std::string Out;
    while (const auto Line = P.ReadLine(30s)) {
      Out += *Line + "\n";
      if (!IsLamps(*Line)) continue;
      ++Shown;
      if (C.End == TEnd::SimulatorKilled && Shown == 1) Sim->Kill();
      if (C.End == TEnd::Interrupted && Shown == 4) break;
    }
    std::optional<int> Status = C.End == TEnd::Interrupted ? P.Stop(10s) : P.Wait(30s);
    const std::string Err = P.Stderr();
    ASSERT_TRUE(Status && WIFEXITED(*Status)) << "did not end by itself\n" << Out << Err;
    EXPECT_EQ(WEXITSTATUS(*Status), C.Code) << Out << Err;
    EXPECT_GE(Shown, 1) << Out << Err;
    if (C.End == TEnd::Interrupted) {
      EXPECT_EQ(Shown, 4) << Out << Err;
    }
    for (const auto& S : C.Says) EXPECT_TRUE(Has(Err, S)) << S << "\n" << Err;
  }
}
