// Our client against libmodbus' own client, both talking to the same kind of libmodbus RTU
// server (address 1, 115200 8N1) over a pseudo-terminal pair: reads of 125 and 15 holding
// registers and a write of 123. The server opens the slave side by path; the client under
// test sits on the master descriptor (ours hooks it, libmodbus is handed it).
//
// libmodbus cuts a reply by the length its function code announces; ours waits for the
// end-of-frame silence the connection is told to keep (1 ms at 115200 baud with no
// minimum), so that silence is the gap expected between the two columns, unless ours too
// completes replies by their length (fast 1, CompleteFramesByLength). The
// pseudo-terminal does not pace bytes at the line speed: the figures are software cost plus
// that silence, not wire time.
//
// Over Modbus TCP (BM_OursTcp, BM_LibmodbusTcp) both clients talk to libmodbus' TCP server on
// 127.0.0.1, a port the system chooses: replies end by their MBAP length on both sides, so
// the columns compare the clients' own cost over loopback.
//
// Each run reports tx/s (a rate counter) and median_us, the median of its own transaction
// latencies; with repetitions, the aggregates are taken over the runs.
#include <benchmark/benchmark.h>
#include <modbus/modbus.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/modbus_client.h"
#include "modbus/modbus_connection.h"
#include "support/libmodbus_server.h"
#include "support/pty_pair.h"

using namespace modbus;
using namespace std::chrono_literals;

namespace {

using testsupport::TLibmodbusServer;

constexpr int RegisterCount = 256;
enum TCase { ReadRegisters, WriteRegisters };

std::uint16_t Initial(int I) {
  return static_cast<std::uint16_t>(0x1000 + I * 0x0101);
}

TLibmodbusServer::TSizes Sizes() {
  TLibmodbusServer::TSizes S;
  S.Holding = RegisterCount;
  return S;
}

void Fill(modbus_mapping_t& M) {
  for (int I = 0; I < RegisterCount; ++I) M.tab_registers[I] = Initial(I);
}

// Times each transaction and fills in the counters once the run is over.
class TLatencies {
 public:
  explicit TLatencies(benchmark::State& State) {
    FSamples.reserve(static_cast<std::size_t>(State.max_iterations));
  }
  void Start() { FStart = std::chrono::steady_clock::now(); }
  void Stop() {
    FSamples.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - FStart)
            .count());
  }
  void Report(benchmark::State& State) {
    State.counters["tx/s"] =
        benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
    if (FSamples.empty()) return;
    auto Mid = FSamples.begin() + static_cast<std::ptrdiff_t>(FSamples.size() / 2);
    std::nth_element(FSamples.begin(), Mid, FSamples.end());
    State.counters["median_us"] = *Mid;
  }

 private:
  std::chrono::steady_clock::time_point FStart;
  std::vector<double> FSamples;
};

TRegValues WriteValues(int Count) {
  TRegValues V(static_cast<std::size_t>(Count));
  for (int I = 0; I < Count; ++I) V[static_cast<std::size_t>(I)] = static_cast<std::uint16_t>(~I);
  return V;
}

// Times our client's requests of the case over Conn, configured and not yet open.
void TimeOurs(benchmark::State& State, loop::TStdEventLoop& Loop, TModbusConnection& Conn) {
  const auto Case = static_cast<TCase>(State.range(0));
  const auto Count = static_cast<std::uint16_t>(State.range(1));
  const TRegValues Values = WriteValues(Count);
  TModbusClient Client;
  std::uint64_t Done = 0, Normal = 0;
  auto Count1 = [&](const TTransactionInfo& Info) {
    ++Done;
    if (Info.Reply == srNormalReply) ++Normal;
  };
  Client.OnHoldingRegistersRead = [&](TModbusClient&, const TTransactionInfo& Info, std::uint16_t,
                                      std::uint16_t, const TRegValues&) { Count1(Info); };
  Client.OnMultipleRegistersWrite = [&](TModbusClient&, const TTransactionInfo& Info, std::uint16_t,
                                        std::uint16_t, const TRegValues&) { Count1(Info); };
  Client.SetConnection(&Conn);
  Conn.Open();

  TLatencies Latencies(State);
  for (auto _ : State) {
    const std::uint64_t Want = Done + 1;
    Latencies.Start();
    if (Case == ReadRegisters) {
      Client.ReadHoldingRegisters(0, Count);
    } else {
      Client.WriteMultipleRegisters(0, Values);
    }
    if (!Loop.RunUntil([&] { return Done >= Want; }, 5000ms)) {
      State.SkipWithError("no completion within 5 s");
      break;
    }
    Latencies.Stop();
  }
  Conn.Close();
  Client.SetConnection(nullptr);
  if (Normal != Done) State.SkipWithError("a transaction did not end in a normal reply");
  Latencies.Report(State);
}

// Times libmodbus's requests of the case over Ctx, ready to talk to slave 1.
void TimeLibmodbus(benchmark::State& State, modbus_t* Ctx) {
  const auto Case = static_cast<TCase>(State.range(0));
  const auto Count = static_cast<int>(State.range(1));
  const TRegValues Values = WriteValues(Count);
  std::vector<std::uint16_t> Read(static_cast<std::size_t>(Count));
  TLatencies Latencies(State);
  for (auto _ : State) {
    Latencies.Start();
    const int N = Case == ReadRegisters ? modbus_read_registers(Ctx, 0, Count, Read.data())
                                        : modbus_write_registers(Ctx, 0, Count, Values.data());
    if (N != Count) {
      State.SkipWithError((std::string("libmodbus: ") + modbus_strerror(errno)).c_str());
      break;
    }
    Latencies.Stop();
  }
  Latencies.Report(State);
}

void BM_Ours(benchmark::State& State) {
  testsupport::TPtyPair Pty;
  TLibmodbusServer Server(Pty.SlavePath(), Sizes(), Fill);
  loop::TStdEventLoop Loop;
  TModbusConnection Conn(Loop);
  Conn.SetHookExistingPort(true);
  Conn.OnGetHookedPortHandle = [&](TModbusConnection&, int& Handle) { Handle = Pty.Master(); };
  Conn.SetBaudRate(br115200);
  Conn.SetParity(psNone);
  Conn.SetMinimumSilentInterval(0);
  Conn.SetCompleteFramesByLength(State.range(2) != 0);
  TimeOurs(State, Loop, Conn);
}

void BM_Libmodbus(benchmark::State& State) {
  testsupport::TPtyPair Pty;
  TLibmodbusServer Server(Pty.SlavePath(), Sizes(), Fill);
  // libmodbus opens a tty by path, and the master side has none: the context is handed
  // the descriptor instead of connecting. The pair is already raw, and the context is
  // freed without modbus_close, which would close the descriptor the pair owns.
  modbus_t* Ctx = modbus_new_rtu("/dev/null", 115200, 'N', 8, 1);
  if (!Ctx) {
    State.SkipWithError("modbus_new_rtu failed");
    return;
  }
  modbus_set_socket(Ctx, Pty.Master());
  modbus_set_slave(Ctx, 1);
  modbus_set_response_timeout(Ctx, 1, 0);
  TimeLibmodbus(State, Ctx);
  modbus_free(Ctx);
}

void BM_OursTcp(benchmark::State& State) {
  TLibmodbusServer Server(TLibmodbusServer::TTcp{}, Sizes(), Fill);
  loop::TStdEventLoop Loop;
  TModbusConnection Conn(Loop);
  Conn.SetPort("tcp://127.0.0.1:" + std::to_string(Server.TcpPort()));
  TimeOurs(State, Loop, Conn);
}

void BM_LibmodbusTcp(benchmark::State& State) {
  TLibmodbusServer Server(TLibmodbusServer::TTcp{}, Sizes(), Fill);
  modbus_t* Ctx = modbus_new_tcp("127.0.0.1", Server.TcpPort());
  if (!Ctx || modbus_connect(Ctx) != 0) {
    State.SkipWithError("libmodbus: cannot connect");
    if (Ctx) modbus_free(Ctx);
    return;
  }
  modbus_set_slave(Ctx, 1);
  modbus_set_response_timeout(Ctx, 1, 0);
  TimeLibmodbus(State, Ctx);
  modbus_close(Ctx);
  modbus_free(Ctx);
}

void TcpCases(benchmark::internal::Benchmark* B) {
  B->ArgNames({"write", "registers"});
  for (const auto& [Case, Count] : {std::pair{ReadRegisters, 125}, std::pair{ReadRegisters, 15},
                                    std::pair{WriteRegisters, 123}}) {
    B->Args({Case, Count});
  }
  B->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

void Cases(benchmark::internal::Benchmark* B, bool WithFast) {
  B->ArgNames({"write", "registers", "fast"});
  for (const auto& [Case, Count] : {std::pair{ReadRegisters, 125}, std::pair{ReadRegisters, 15},
                                    std::pair{WriteRegisters, 123}}) {
    B->Args({Case, Count, 0});
    if (WithFast) B->Args({Case, Count, 1});
  }
  B->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

}  // namespace

// Real time: the work happens on the worker and the server threads, not the timing one.
BENCHMARK(BM_Ours)->Apply([](benchmark::internal::Benchmark* B) { Cases(B, true); });
BENCHMARK(BM_Libmodbus)->Apply([](benchmark::internal::Benchmark* B) { Cases(B, false); });
BENCHMARK(BM_OursTcp)->Apply(TcpCases);
BENCHMARK(BM_LibmodbusTcp)->Apply(TcpCases);

BENCHMARK_MAIN();
