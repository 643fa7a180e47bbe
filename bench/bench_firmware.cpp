// A whole firmware transfer, start frame to "Fim", of the largest image there is against
// torvan-sim's loader pacing its line (10 bits a byte), beside "wire_s", the time the bytes of
// the start frame, the image, the loader's request packets and the answers take on the line,
// "x_wire", measured / wire, and "answer_us", the suite's time from a request read to its
// answer written.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cli/cli_session.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

void BM_Firmware(benchmark::State& State) {
  const auto Baud = static_cast<double>(State.range(0));
  testsupport::TTempFolder Folder;
  const std::string Image = Folder / "image.Bin";
  {
    std::ofstream Out(Image, std::ios::binary);
    for (int I = 0; I < firmware::TFirmwareTransfer::Capacity; ++I)
      Out.put(static_cast<char>(I * 7));
  }
  const char* Program = std::getenv("TORVAN_SIM") ? std::getenv("TORVAN_SIM") : TORVAN_SIM_PATH;
  testsupport::TChildProcess Sim({Program, "--pace", "--baud", std::to_string(State.range(0)),
                                  "--firmware-out", Folder / "received.bin"});
  const auto Line = Sim.ReadLine(5s);
  if (!Line || Line->rfind("PORT ", 0) != 0) {
    State.SkipWithError("torvan-sim announced no port");
    return;
  }
  cli::TSession S(Line->substr(5));
  auto& F = S.Form.Firmware;
  // The loader's requests, counted on the port's reader thread as they arrive, and the time
  // the suite takes from a request read to its answer written.
  std::atomic<std::size_t> Received = 0, Reads = 0;
  std::atomic<std::int64_t> AnswerNs = 0;
  auto Feed = S.Form.ComPort1.OnDataInReader;
  S.Form.ComPort1.OnDataInReader = [&](const std::string& Bytes) {
    const auto At = std::chrono::steady_clock::now();
    Received += Bytes.size();
    Feed(Bytes);
    AnswerNs +=
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - At)
            .count();
    ++Reads;
  };
  double Measured = 0, Wire = 0;
  for (auto _ : State) {
    if (!S.Connect(10s)) {
      State.SkipWithError("no controller found");
      return;
    }
    F.Image5Click();
    F.Load(Image);
    if (!F.Ready()) {
      State.SkipWithError("the image or the port is not ready");
      return;
    }
    Received = 0;
    Reads = 0;
    AnswerNs = 0;
    const auto Start = std::chrono::steady_clock::now();
    F.SpeedButton40Click();
    if (!S.Loop.RunUntil([&] { return F.Finished.load(); }, 300s)) {
      State.SkipWithError("the transfer did not finish");
      return;
    }
    const double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    State.SetIterationTime(Seconds);
    // Sent: the start frame, the image and "Fim"; received: every request packet.
    const double Bytes = 17.0 + F.NumRead + 3 + static_cast<double>(Received);
    Measured += Seconds;
    Wire += Bytes * 10 / Baud;
    // Let the window start afresh and find the controller before the next round.
    S.Loop.RunUntil([&] { return !S.Form.Timers.Timer4.Enabled(); }, 10s);
  }
  State.counters["wire_s"] = Wire / static_cast<double>(State.iterations());
  State.counters["x_wire"] = Measured / Wire;
  // The suite's own share of each request's turn, in microseconds; the rest of the time over
  // the wire's is the pseudo-terminal's and the threads' wake-ups on both sides.
  State.counters["answer_us"] = Reads > 0 ? AnswerNs / 1000.0 / static_cast<double>(Reads) : 0;
}

BENCHMARK(BM_Firmware)
    ->ArgNames({"baud"})
    ->Arg(512000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
