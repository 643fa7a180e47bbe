// The connect button's scan over three silent simulated ports before the one with a
// controller behind it (torvan-sim --silent three times, then a plain torvan-sim), as a new
// user with a few dead ports meets it. Reports the time until the controller is identified
// and the longest stall of the user-interface thread meanwhile: a 2 ms ticker on the loop
// notes how late each of its ticks came, so a Close that waits on that thread shows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_session.h"
#include "support/child_process.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

// Keeps a callback running every Period on the loop and the longest gap between two runs.
class TStallMeter {
 public:
  TStallMeter(loop::TEventLoop& Loop, loop::TMillis Period) : FLoop(Loop), FPeriod(Period) {
    Arm();
  }
  ~TStallMeter() { FLoop.Cancel(FTimer); }
  double LongestMs() const { return std::chrono::duration<double, std::milli>(FLongest).count(); }

 private:
  void Arm() {
    FLast = TClock::now();
    FTimer = FLoop.ScheduleAt(FLoop.Now() + FPeriod, [this] {
      FLongest = std::max(FLongest, TClock::now() - FLast);
      Arm();
    });
  }
  loop::TEventLoop& FLoop;
  loop::TMillis FPeriod;
  loop::TTimerHandle FTimer = 0;
  TClock::time_point FLast;
  TClock::duration FLongest{};
};

void BM_ScanPastSilentPorts(benchmark::State& State) {
  const char* Program = std::getenv("TORVAN_SIM") ? std::getenv("TORVAN_SIM") : TORVAN_SIM_PATH;
  std::vector<std::unique_ptr<testsupport::TChildProcess>> Sims;
  std::string Ports;
  for (int I = 0; I < 4; ++I) {
    std::vector<std::string> Argv = {Program};
    if (I < 3) Argv.push_back("--silent");
    Sims.push_back(std::make_unique<testsupport::TChildProcess>(Argv));
    const auto Line = Sims.back()->ReadLine(5s);
    if (!Line || Line->rfind("PORT ", 0) != 0) {
      State.SkipWithError("torvan-sim announced no port");
      return;
    }
    Ports += (Ports.empty() ? "" : ":") + Line->substr(5);
  }
  ::setenv("TORVAN_SERIAL_PORTS", Ports.c_str(), 1);

  double Found = 0, Stall = 0;
  for (auto _ : State) {
    cli::TSession S(std::nullopt);
    TStallMeter Meter(S.Loop, loop::TMillis(2));
    const auto Start = TClock::now();
    if (!S.Connect(10s)) {
      State.SkipWithError("no controller found");
      return;
    }
    const double Seconds = std::chrono::duration<double>(TClock::now() - Start).count();
    State.SetIterationTime(Seconds);
    Found += Seconds;
    Stall = std::max(Stall, Meter.LongestMs());
  }
  State.counters["found_s"] = Found / static_cast<double>(State.iterations());
  State.counters["longest_stall_ms"] = Stall;
}

BENCHMARK(BM_ScanPastSilentPorts)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
