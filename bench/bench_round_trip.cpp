// The client worker's round trip: a transaction queued on the user-interface thread, sent
// over a pseudo-terminal, answered by a server thread at once, read back, classified and
// handed back to the loop. The pseudo-terminal does not pace bytes at the line speed, so
// the figures are the software's own cost plus the end-of-frame silence the worker waits
// for (1 ms at 115200 baud with no minimum; none when it completes replies by their length,
// fast 1), not a wire time.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/modbus_client.h"
#include "modbus/modbus_connection.h"
#include "support/pty_pair.h"
#include "support/scripted_peer.h"

using namespace modbus;
using namespace std::chrono_literals;

namespace {

using testsupport::TBytes;
using testsupport::WithCrc;

// Answers every complete query of known length with the same prepared reply. Frames are
// cut by length, not by silence, so the server adds no waiting of its own.
class TEchoServer {
 public:
  TEchoServer(int Fd, std::size_t QuerySize, TBytes Reply)
      : FFd(Fd), FQuerySize(QuerySize), FReply(std::move(Reply)), FThread([this] { Run(); }) {}
  ~TEchoServer() {
    FStop = true;
    FThread.join();
  }

 private:
  void Run() {
    std::size_t Got = 0;
    std::uint8_t Buf[512];
    while (!FStop) {
      pollfd P{FFd, POLLIN, 0};
      if (::poll(&P, 1, 20) <= 0 || !(P.revents & POLLIN)) continue;
      const ssize_t N = ::read(FFd, Buf, sizeof Buf);
      if (N <= 0) continue;
      Got += static_cast<std::size_t>(N);
      if (Got >= FQuerySize) {
        Got = 0;
        (void)!::write(FFd, FReply.data(), FReply.size());
      }
    }
  }

  int FFd;
  std::size_t FQuerySize;
  TBytes FReply;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

class TCountingClient : public TModbusClient {
 public:
  std::uint64_t Done = 0;
  std::uint64_t Normal = 0;
  void DoneTransaction(TModbusTransaction& T) override {
    ++Done;
    if (T.Info.Reply == srNormalReply) ++Normal;
  }
};

void BM_RoundTrip(benchmark::State& State) {
  const auto Count = static_cast<std::uint16_t>(State.range(0));
  const bool Fast = State.range(1) != 0;
  const TBytes Query = WithCrc({0x01, 0x03, 0x00, 0x00, static_cast<std::uint8_t>(Count >> 8),
                                static_cast<std::uint8_t>(Count)});
  TBytes Body = {0x01, 0x03, static_cast<std::uint8_t>(2 * Count)};
  for (std::uint16_t I = 0; I < Count; ++I) {
    Body.push_back(static_cast<std::uint8_t>(I >> 8));
    Body.push_back(static_cast<std::uint8_t>(I));
  }
  const TBytes Reply = WithCrc(Body);

  loop::TStdEventLoop Loop;
  testsupport::TPtyPair Pty;
  TModbusConnection Conn(Loop);
  Conn.SetPort(Pty.SlavePath());
  Conn.SetBaudRate(br115200);
  Conn.SetParity(psNone);
  Conn.SetMinimumSilentInterval(0);
  Conn.SetCompleteFramesByLength(Fast);
  TCountingClient Client;
  Client.SetConnection(&Conn);
  TEchoServer Server(Pty.Master(), Query.size(), Reply);
  Conn.Open();

  for (auto _ : State) {
    auto T = std::make_unique<TModbusTransaction>(Conn.TransactionBufferCapacity());
    T->Info.ID = Conn.GetNextUniqueID();
    T->Info.Address = Query[0];
    T->QueryBuffer().PutBlock(Query.data(), static_cast<std::int32_t>(Query.size()));
    const std::uint64_t Want = Client.Done + 1;
    Conn.EnqueueTransaction(std::move(T), &Client);
    if (!Loop.RunUntil([&] { return Client.Done >= Want; }, 5000ms)) {
      State.SkipWithError("no completion within 5 s");
      break;
    }
  }
  if (Client.Normal != Client.Done) {
    State.SkipWithError("a round trip did not end in a normal reply");
  }

  Conn.Close();
  Client.SetConnection(nullptr);
  State.SetItemsProcessed(static_cast<std::int64_t>(State.iterations()));
  State.SetBytesProcessed(
      static_cast<std::int64_t>(State.iterations() * (Query.size() + Reply.size())));
  State.counters["reply_bytes"] = static_cast<double>(Reply.size());
}

}  // namespace

// Real time: the work happens on the worker and the server thread, not the timing one.
BENCHMARK(BM_RoundTrip)
    ->ArgNames({"registers", "fast"})
    ->ArgsProduct({{10, 125}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
