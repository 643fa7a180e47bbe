// Our client against a libmodbus RTU server. libmodbus opens a tty by path, so it takes
// the slave side of a pseudo-terminal and our connection hooks the master descriptor;
// both sides run 115200 8N1. Every case runs twice: replies ended by the silence after
// them, and completed by their length (CompleteFramesByLength). For the latter the silence
// is made long, so that a reply whose size our table gets wrong shows as a read that waited
// for the silence (or as a reply cut short).
#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#include "loop/std_event_loop.h"
#include "modbus/modbus_client.h"
#include "modbus/modbus_connection.h"
#include "support/client_event_log.h"
#include "support/libmodbus_server.h"
#include "support/pty_pair.h"

using namespace modbus;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

constexpr int ItemCount = 64;

TLibmodbusServer::TSizes Sizes() {
  return {ItemCount, ItemCount, ItemCount, ItemCount};
}

void Fill(modbus_mapping_t& M) {
  for (int I = 0; I < ItemCount; ++I) {
    M.tab_bits[I] = I % 3 == 0;
    M.tab_input_bits[I] = I % 2 == 0;
    M.tab_registers[I] = static_cast<std::uint16_t>(0x1000 + I);
    M.tab_input_registers[I] = static_cast<std::uint16_t>(0x8000 + 3 * I);
  }
}

struct TInteropCase {
  std::string Name;
  std::function<void(TModbusClient&)> Request;
  std::string Event;  // as TClientEventLog writes it
  // What the server must hold afterwards; empty for reads.
  std::function<void(const TLibmodbusServer&)> Check;
  bool SizeUntold = false;  // no size to complete by: the silence ends the reply
};

void PrintTo(const TInteropCase& C, std::ostream* Os) {
  *Os << C.Name;
}

constexpr auto LongSilence = 400ms;

class ClientAgainstLibmodbus : public testing::TestWithParam<std::tuple<TInteropCase, bool>> {
 protected:
  void SetUp() override {
    Server = std::make_unique<TLibmodbusServer>(Pty.SlavePath(), Sizes(), Fill);
    Conn.SetHookExistingPort(true);
    Conn.OnGetHookedPortHandle = [this](TModbusConnection&, int& Handle) { Handle = Pty.Master(); };
    Conn.SetBaudRate(br115200);
    Conn.SetParity(psNone);
    Conn.SetMinimumSilentInterval(5);
    Conn.SetReceiveTimeout(1000);
    // When the query went out and the read ended, taken on the worker.
    Conn.OnAfterFrameSendAsync = [this](TModbusConnection&) {
      Sent = std::chrono::steady_clock::now();
    };
    Conn.OnPreprocessIncomingFrame = [this](TModbusConnection&, std::uint8_t*, std::int32_t,
                                            std::int32_t&) {
      Read = std::chrono::steady_clock::now();
    };
    Client.SetConnection(&Conn);
    Conn.Open();
  }

  void TearDown() override {
    Conn.Close();
    Server.reset();
  }

  void CompleteByLength() {
    Conn.SetCompleteFramesByLength(true);
    Conn.SetMinimumSilentInterval(static_cast<std::uint32_t>(LongSilence.count()));
    Conn.SetReceiveTimeout(2000);
  }
  // From the last query written to the end of the read that followed; read on this thread
  // only after the completion arrived, which the worker posted after both.
  std::chrono::steady_clock::duration ReadTime() const { return Read.load() - Sent.load(); }

  loop::TStdEventLoop Loop;
  TPtyPair Pty;
  std::unique_ptr<TLibmodbusServer> Server;
  TModbusConnection Conn{Loop};
  TModbusClient Client;
  TClientEventLog Log{Client};
  std::atomic<std::chrono::steady_clock::time_point> Sent{}, Read{};
};

TEST_P(ClientAgainstLibmodbus, Completes) {
  const auto& [C, ByLength] = GetParam();
  if (ByLength) CompleteByLength();
  C.Request(Client);
  ASSERT_TRUE(Loop.RunUntil([&] { return !Log.Processed.empty(); }, 5000ms));
  EXPECT_EQ(Log.Events, std::vector<std::string>{C.Event});
  if (C.Check) C.Check(*Server);
  if (ByLength && !C.SizeUntold) {
    EXPECT_LT(ReadTime(), LongSilence) << "the reply waited for the silence";
  } else if (ByLength) {
    EXPECT_GE(ReadTime(), LongSilence);
  }
}

const std::vector<TInteropCase> Cases = {
    {"ReadCoils",
     [](TModbusClient& C) { C.ReadCoils(0, 10); },
     "CoilsRead normal 0 10 [1001001001]",
     {}},
    {"ReadDiscreteInputs",
     [](TModbusClient& C) { C.ReadDiscreteInputs(1, 9); },
     "DiscreteInputsRead normal 1 9 [010101010]",
     {}},
    {"ReadHoldingRegisters",
     [](TModbusClient& C) { C.ReadHoldingRegisters(2, 3); },
     "HoldingRegistersRead normal 2 3 [1002 1003 1004]",
     {}},
    {"ReadInputRegisters",
     [](TModbusClient& C) { C.ReadInputRegisters(0, 3); },
     "InputRegistersRead normal 0 3 [8000 8003 8006]",
     {}},
    {"WriteSingleCoil", [](TModbusClient& C) { C.WriteSingleCoil(1, true); },
     "SingleCoilWrite normal 1 1", [](const TLibmodbusServer& S) { EXPECT_TRUE(S.Coil(1)); }},
    {"WriteSingleRegister", [](TModbusClient& C) { C.WriteSingleRegister(5, 0xBEEF); },
     "SingleRegisterWrite normal 5 [BEEF]",
     [](const TLibmodbusServer& S) { EXPECT_EQ(S.Holding(5), 0xBEEF); }},
    {"WriteMultipleCoils",
     [](TModbusClient& C) {
       C.WriteMultipleCoils(10, {true, true, false, true});
     },
     "MultipleCoilsWrite normal 10 4 [1101]",
     [](const TLibmodbusServer& S) {
       EXPECT_EQ((std::vector<bool>{S.Coil(10), S.Coil(11), S.Coil(12), S.Coil(13)}),
                 (std::vector<bool>{true, true, false, true}));
     }},
    {"WriteMultipleRegisters",
     [](TModbusClient& C) {
       C.WriteMultipleRegisters(20, {1, 0x8002, 3});
     },
     "MultipleRegistersWrite normal 20 3 [0001 8002 0003]",
     [](const TLibmodbusServer& S) {
       EXPECT_EQ((std::vector<int>{S.Holding(20), S.Holding(21), S.Holding(22)}),
                 (std::vector<int>{1, 0x8002, 3}));
     }},
    // Register 4 holds 0x1004: (0x1004 AND 0x00F2) OR (0x0025 AND NOT 0x00F2) = 0x0005.
    {"MaskWriteSingleRegister",
     [](TModbusClient& C) { C.MaskWriteSingleRegister(4, 0x00F2, 0x0025); },
     "SingleRegisterMaskWrite normal 4 [00F2 0025]",
     [](const TLibmodbusServer& S) { EXPECT_EQ(S.Holding(4), 0x0005); }},
    {"ReadWriteMultipleRegisters",
     [](TModbusClient& C) {
       C.ReadWriteMultipleRegisters(0, 3, 30, {7, 8});
     },
     "MultipleRegistersReadWrite normal 0 3 [1000 1001 1002] 30 2 [0007 0008]",
     [](const TLibmodbusServer& S) {
       EXPECT_EQ(S.Holding(30), 7);
       EXPECT_EQ(S.Holding(31), 8);
     }},
    {"ReadPastTheRegisters",
     [](TModbusClient& C) { C.ReadHoldingRegisters(60, 5); },
     "HoldingRegistersRead exception(2) 60 5 [0000 0000 0000 0000 0000]",
     {}},
    {"WritePastTheRegisters",
     [](TModbusClient& C) { C.WriteSingleRegister(64, 1); },
     "SingleRegisterWrite exception(2) 64 [0001]",
     {}},
    // libmodbus cannot tell the length of an unknown function's data, so it gets none.
    {"CustomUnknownFunction",
     [](TModbusClient& C) { C.InitCustomTransaction(0x41, {}); },
     "CustomTransactionComplete exception(1) 65 from 1 [01 C1 01]",
     {},
     true},
};

INSTANTIATE_TEST_SUITE_P(Functions, ClientAgainstLibmodbus,
                         testing::Combine(testing::ValuesIn(Cases), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<TInteropCase, bool>>& I) {
                           return std::get<0>(I.param).Name +
                                  (std::get<1>(I.param) ? "ByLength" : "");
                         });

class ClientAgainstLibmodbusBoth : public ClientAgainstLibmodbus {};

TEST_P(ClientAgainstLibmodbusBoth, ServerIdentificationNamesTheStack) {
  if (std::get<1>(GetParam())) CompleteByLength();
  Client.ReportServerID();
  ASSERT_TRUE(Loop.RunUntil([&] { return !Log.Processed.empty(); }, 5000ms));
  ASSERT_EQ(Log.Infos.size(), 1u);
  EXPECT_EQ(Log.Infos[0].Reply, srNormalReply);
  // libmodbus answers with its id byte, the run indicator, then "LMB" and its version.
  const std::string Version = std::string("LMB") + LIBMODBUS_VERSION_STRING;
  std::string Hex;
  for (char Ch : Version) {
    char B[4];
    std::snprintf(B, sizeof B, " %02X", static_cast<unsigned char>(Ch));
    Hex += B;
  }
  EXPECT_NE(Log.Events[0].find(std::to_string(Version.size() + 2) + " ["), std::string::npos)
      << Log.Events[0];
  EXPECT_NE(Log.Events[0].find(Hex + "]"), std::string::npos) << Log.Events[0];
  if (std::get<1>(GetParam())) {
    EXPECT_LT(ReadTime(), LongSilence);
  }
}

TEST_P(ClientAgainstLibmodbusBoth, RequestsRunInOrderOneAfterTheOther) {
  if (std::get<1>(GetParam())) CompleteByLength();
  Client.WriteSingleRegister(40, 0x4242);
  Client.ReadHoldingRegisters(39, 3);
  Client.WriteSingleRegister(40, 0x0001);
  ASSERT_TRUE(Loop.RunUntil([&] { return Log.Processed.size() == 3; }, 5000ms));
  EXPECT_EQ(Log.Events[1], "HoldingRegistersRead normal 39 3 [1027 4242 1029]");
  EXPECT_EQ(Server->Holding(40), 0x0001);
}

// Only the framing varies here; the case is unused.
INSTANTIATE_TEST_SUITE_P(Framing, ClientAgainstLibmodbusBoth,
                         testing::Combine(testing::Values(Cases.front()), testing::Bool()),
                         [](const testing::TestParamInfo<std::tuple<TInteropCase, bool>>& I) {
                           return std::string(std::get<1>(I.param) ? "ByLength" : "BySilence");
                         });

}  // namespace
