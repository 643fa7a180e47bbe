// The download button's read cycle, names to holidays, against torvan-sim pacing its replies
// at the line speed (10 bits a byte), at 115200 and 512000 baud, with replies ended by the
// silence after them (fast 0) or by their length (fast 1, CompleteFramesByLength). Beside
// the measured time it reports "wire_s", the time the bytes of every query and reply take on
// the line, and "x_wire", measured / wire; and what the line allows when each read also waits
// out the silent interval ("allowed_s", "ratio" = measured / allowed).
// The breakdown per request: "reply_ms" from query written to reply read, of which
// "turnaround_ms" is the device's own time to answer (beyond the reply's bytes and the ending
// silence, which the allowance counts), and "handover_ms" from a reply read to the next query
// written, which is the suite's own share.
// Through a network gateway on loopback (via 1: Modbus TCP, via 2: RTU over TCP), the
// simulator behind it paced at the same speed, the replies end by their length: beside the
// serial port with length framing (via 0, fast 1), the gateway's share of the time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/cli_session.h"
#include "support/child_process.h"

namespace {

using namespace std::chrono_literals;

void BM_Download(benchmark::State& State) {
  const auto Baud = static_cast<double>(State.range(0));
  const bool Fast = State.range(1) != 0;
  const auto Via = State.range(2);
  // TORVAN_SIM may name another simulator build to compare with.
  const char* Program = std::getenv("TORVAN_SIM") ? std::getenv("TORVAN_SIM") : TORVAN_SIM_PATH;
  std::vector<std::string> SimArgs = {Program, "--pace", "--baud", std::to_string(State.range(0))};
  if (Via == 1) SimArgs.insert(SimArgs.end(), {"--tcp", "0"});
  if (Via == 2) SimArgs.insert(SimArgs.end(), {"--rtu-tcp", "0"});
  testsupport::TChildProcess Sim(SimArgs);
  const auto Line = Sim.ReadLine(5s);
  if (!Line || Line->rfind("PORT ", 0) != 0) {
    State.SkipWithError("torvan-sim announced no port");
    return;
  }
  cli::LinkOptions().Fast = Fast;
  cli::TSession S(Line->substr(5));
  auto& Connection = S.Form.Link.ModbusConnection1;
  std::size_t SentBytes = 0, ReceivedBytes = 0;
  // The link captures name texts from received frames; count them on the way through.
  auto Capture = Connection.OnFrameReceive;
  Connection.OnFrameReceive = [&](modbus::TModbusConnection& C, const modbus::TFrameData& D) {
    ReceivedBytes += D.size();
    Capture(C, D);
  };
  Connection.OnFrameSend = [&](modbus::TModbusConnection&, const modbus::TFrameData& D) {
    SentBytes += D.size();
  };
  // Where the time of each request goes, taken on the link's worker: from the query written
  // to the reply read (the device's turnaround, the reply on the wire and the silence that
  // ends it), and from the reply read to the next query written (the suite's own hand-over).
  using TClock = std::chrono::steady_clock;
  std::mutex Mutex;
  std::vector<TClock::time_point> Sent, Read;
  Connection.OnAfterFrameSendAsync = [&](modbus::TModbusConnection&) {
    std::lock_guard Lock(Mutex);
    Sent.push_back(TClock::now());
  };
  Connection.OnPreprocessIncomingFrame = [&](modbus::TModbusConnection&, std::uint8_t*,
                                             std::int32_t, std::int32_t&) {
    std::lock_guard Lock(Mutex);
    Read.push_back(TClock::now());
  };
  if (!S.Connect(10s)) {
    State.SkipWithError("no controller found");
    return;
  }

  double Measured = 0, Allowed = 0, Wire = 0, Requests = 0, Reply = 0, Handover = 0, Pairs = 0;
  double Turnaround = 0;  // the device's: reply time beyond its bytes and the ending silence
  for (auto _ : State) {
    SentBytes = ReceivedBytes = 0;
    {
      std::lock_guard Lock(Mutex);
      Sent.clear();
      Read.clear();
    }
    const auto Issued = S.Form.Requests.Issued();
    const auto Cycles = S.Form.ReadCycle.Cycles;
    const auto Start = std::chrono::steady_clock::now();
    S.Form.ReadCycle.Image1Click({});
    const bool Ended = S.RunChain(60s);
    const double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
    if (!Ended || S.Form.Requests.Failure() || S.Form.ReadCycle.Cycles == Cycles) {
      State.SkipWithError("the read cycle did not finish");
      return;
    }
    const double N = S.Form.Requests.Issued() - Issued;
    const double Silence = Connection.RealSilentInterval() / 1000.0;
    const double Bytes = (SentBytes + ReceivedBytes) * 10 / Baud;
    State.SetIterationTime(Seconds);
    Measured += Seconds;
    Allowed += Bytes + N * Silence;
    Wire += Bytes;
    Requests = N;
    std::lock_guard Lock(Mutex);
    double ReplyHere = 0;
    for (std::size_t I = 0; I < Sent.size() && I < Read.size(); ++I) {
      ReplyHere += std::chrono::duration<double, std::milli>(Read[I] - Sent[I]).count();
      if (I + 1 < Sent.size()) {
        Handover += std::chrono::duration<double, std::milli>(Sent[I + 1] - Read[I]).count();
        ++Pairs;
      }
    }
    Reply += ReplyHere;
    // A read ended by the reply's length waits for no silence.
    Turnaround += ReplyHere - 1000 * ((Fast ? 0 : N * Silence) + ReceivedBytes * 10 / Baud);
  }
  State.counters["requests"] = Requests;
  State.counters["allowed_s"] = Allowed / static_cast<double>(State.iterations());
  State.counters["ratio"] = Measured / Allowed;
  State.counters["wire_s"] = Wire / static_cast<double>(State.iterations());
  State.counters["x_wire"] = Measured / Wire;
  State.counters["reply_ms"] = Reply / (Requests * static_cast<double>(State.iterations()));
  State.counters["handover_ms"] = Handover / Pairs;
  State.counters["silence_ms"] = Connection.RealSilentInterval();
  State.counters["turnaround_ms"] =
      Turnaround / (Requests * static_cast<double>(State.iterations()));
}

BENCHMARK(BM_Download)
    ->ArgNames({"baud", "fast", "via"})
    ->ArgsProduct({{115200, 512000}, {0, 1}, {0}})
    ->ArgsProduct({{115200, 512000}, {1}, {1, 2}})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
