// Our server answering independent clients: a libmodbus RTU client and the mbpoll command.
// The clients open the slave side of a pseudo-terminal by path; our server-mode connection
// hooks the master descriptor. Both sides run 115200 8N1. The peers run on their own
// threads while this thread runs the event loop, where the server's handlers run.
#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

#include "loop/std_event_loop.h"
#include "modbus/modbus_connection.h"
#include "modbus/modbus_server.h"
#include "support/pty_pair.h"

using namespace modbus;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

constexpr std::uint16_t ItemCount = 100;

// Items 0..99 of each kind. Holding register i starts at 0x1000 + i, input register i at
// 0x2000 + i; coils start on at multiples of 3, discrete inputs are on at even addresses.
// The value 0xBAD0 is refused as a register value.
struct TBank {
  std::array<std::uint16_t, ItemCount> Holding{};
  std::array<bool, ItemCount> Coils{};

  TBank() {
    for (std::uint16_t I = 0; I < ItemCount; ++I) {
      Holding[I] = static_cast<std::uint16_t>(0x1000 + I);
      Coils[I] = I % 3 == 0;
    }
  }

  void Serve(TModbusServer& S) {
    S.OnAcceptCommand = [](TModbusServer&, std::uint8_t, bool& Accept) { Accept = true; };
    auto Exists = [](TModbusServer&, std::uint16_t Addr, bool& Allow) { Allow = Addr < ItemCount; };
    S.OnCanReadCoil = Exists;
    S.OnCanReadDiscreteInput = Exists;
    S.OnCanReadHoldingRegister = Exists;
    S.OnCanReadInputRegister = Exists;
    S.OnGetHoldingRegisterValue = [this](TModbusServer&, std::uint16_t A, std::uint16_t& V) {
      V = Holding[A];
    };
    S.OnGetInputRegisterValue = [](TModbusServer&, std::uint16_t A, std::uint16_t& V) {
      V = static_cast<std::uint16_t>(0x2000 + A);
    };
    S.OnGetCoilValue = [this](TModbusServer&, std::uint16_t A, bool& V) { V = Coils[A]; };
    S.OnGetDiscreteInputValue = [](TModbusServer&, std::uint16_t A, bool& V) { V = A % 2 == 0; };
    S.OnCanWriteHoldingRegister = [](TModbusServer&, std::uint16_t A, std::uint16_t V,
                                     TItemWriteStatus& St) {
      St = A >= ItemCount ? iwsIllegalAddress : V == 0xBAD0 ? iwsIllegalValue : iwsAllowWrite;
    };
    S.OnCanWriteCoil = [](TModbusServer&, std::uint16_t A, bool, TItemWriteStatus& St) {
      St = A < ItemCount ? iwsAllowWrite : iwsIllegalAddress;
    };
    S.OnSetHoldingRegisterValue = [this](TModbusServer&, std::uint16_t A, std::uint16_t V) {
      Holding[A] = V;
    };
    S.OnSetCoilValue = [this](TModbusServer&, std::uint16_t A, bool V) { Coils[A] = V; };
  }
};

class ServerAgainstPeers : public testing::Test {
 protected:
  void SetUp() override {
    Bank.Serve(Server);
    Conn.SetConnectionMode(cmServer);
    Conn.SetHookExistingPort(true);
    Conn.OnGetHookedPortHandle = [this](TModbusConnection&, int& Handle) { Handle = Pty.Master(); };
    Conn.SetBaudRate(br115200);
    Conn.SetParity(psNone);
    Conn.SetMinimumSilentInterval(5);
    Conn.SetReceiveTimeout(100);
    Conn.OnFrameSend = [this](TModbusConnection&, const TFrameData&) { ++FramesSent; };
    Server.SetConnection(&Conn);
    Conn.Open();
  }

  void TearDown() override { Conn.Close(); }

  // Runs Peer on its own thread and this thread's loop until the peer is done.
  void RunPeer(const std::function<void()>& Peer) {
    std::atomic<bool> Done{false};
    std::thread T([&] {
      Peer();
      Done = true;
    });
    const bool Finished = Loop.RunUntil([&] { return Done.load(); }, 30000ms);
    T.join();
    ASSERT_TRUE(Finished);
  }

  loop::TStdEventLoop Loop;
  TPtyPair Pty;
  TBank Bank;
  TModbusConnection Conn{Loop};
  TModbusServer Server;
  int FramesSent = 0;
};

// A libmodbus RTU client on Path for server 1; errno tells the exception of a failed call.
class TLibmodbusClient {
 public:
  explicit TLibmodbusClient(const std::string& Path)
      : FCtx(modbus_new_rtu(Path.c_str(), 115200, 'N', 8, 1)) {
    if (!FCtx) throw std::runtime_error("modbus_new_rtu failed");
    modbus_set_slave(FCtx, 1);
    modbus_set_response_timeout(FCtx, 2, 0);
    if (modbus_connect(FCtx) != 0) {
      modbus_free(FCtx);
      throw std::runtime_error(std::string("modbus_connect failed: ") + modbus_strerror(errno));
    }
  }
  ~TLibmodbusClient() {
    modbus_close(FCtx);
    modbus_free(FCtx);
  }
  modbus_t* operator*() const { return FCtx; }

 private:
  modbus_t* FCtx;
};

TEST_F(ServerAgainstPeers, LibmodbusClientReadsAndWrites) {
  RunPeer([&] {
    TLibmodbusClient C(Pty.SlavePath());
    std::uint16_t Regs[8] = {};
    std::uint8_t Bits[16] = {};

    ASSERT_EQ(modbus_read_registers(*C, 0, 3, Regs), 3) << modbus_strerror(errno);
    EXPECT_EQ((std::vector<int>(Regs, Regs + 3)), (std::vector<int>{0x1000, 0x1001, 0x1002}));
    ASSERT_EQ(modbus_read_input_registers(*C, 97, 3, Regs), 3) << modbus_strerror(errno);
    EXPECT_EQ((std::vector<int>(Regs, Regs + 3)), (std::vector<int>{0x2061, 0x2062, 0x2063}));
    ASSERT_EQ(modbus_read_bits(*C, 0, 10, Bits), 10) << modbus_strerror(errno);
    EXPECT_EQ((std::vector<int>(Bits, Bits + 10)),
              (std::vector<int>{1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));
    ASSERT_EQ(modbus_read_input_bits(*C, 3, 9, Bits), 9) << modbus_strerror(errno);
    EXPECT_EQ((std::vector<int>(Bits, Bits + 9)), (std::vector<int>{0, 1, 0, 1, 0, 1, 0, 1, 0}));

    EXPECT_EQ(modbus_write_register(*C, 7, 0x1234), 1) << modbus_strerror(errno);
    const std::uint16_t Values[] = {1, 0x8002, 3};
    EXPECT_EQ(modbus_write_registers(*C, 10, 3, Values), 3) << modbus_strerror(errno);
    EXPECT_EQ(modbus_write_bit(*C, 4, 1), 1) << modbus_strerror(errno);
    const std::uint8_t On[] = {1, 0, 1, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(modbus_write_bits(*C, 20, 9, On), 9) << modbus_strerror(errno);

    // Refusals arrive as exception replies.
    EXPECT_EQ(modbus_read_registers(*C, 98, 5, Regs), -1);
    EXPECT_EQ(errno, EMBXILADD);
    EXPECT_EQ(modbus_write_register(*C, 8, 0xBAD0), -1);
    EXPECT_EQ(errno, EMBXILVAL);
    const std::uint16_t ThirdRefused[] = {5, 6, 0xBAD0};
    EXPECT_EQ(modbus_write_registers(*C, 30, 3, ThirdRefused), -1);
    EXPECT_EQ(errno, EMBXILVAL);
    std::uint8_t Id[64];
    EXPECT_EQ(modbus_report_slave_id(*C, sizeof Id, Id), -1);
    EXPECT_EQ(errno, EMBXILFUN);
  });
  EXPECT_EQ(Bank.Holding[7], 0x1234);
  EXPECT_EQ(Bank.Holding[10], 1);
  EXPECT_EQ(Bank.Holding[11], 0x8002);
  EXPECT_EQ(Bank.Holding[12], 3);
  EXPECT_EQ(Bank.Holding[30], 0x101E) << "a refused multiple write stores nothing";
  EXPECT_TRUE(Bank.Coils[4]);
  EXPECT_EQ((std::vector<bool>(Bank.Coils.begin() + 20, Bank.Coils.begin() + 29)),
            (std::vector<bool>{true, false, true, true, false, false, false, false, true}));
}

TEST_F(ServerAgainstPeers, BroadcastIsStoredButNeverAnswered) {
  RunPeer([&] {
    TLibmodbusClient C(Pty.SlavePath());
    // libmodbus waits for an answer to a broadcast too; no need to wait long for nothing.
    modbus_set_response_timeout(*C, 0, 200000);
    modbus_set_slave(*C, MODBUS_BROADCAST_ADDRESS);
    modbus_write_register(*C, 9, 0x0909);
    modbus_set_slave(*C, 1);
    modbus_set_response_timeout(*C, 2, 0);
    std::uint16_t Reg = 0;
    ASSERT_EQ(modbus_read_registers(*C, 9, 1, &Reg), 1) << modbus_strerror(errno);
    EXPECT_EQ(Reg, 0x0909);
  });
  Loop.RunUntil([] { return false; }, 20ms);  // the last frame notice is posted
  EXPECT_EQ(FramesSent, 1) << "only the read is answered";
}

// Runs Command, returns what it printed (stdout and stderr) and its exit status.
std::pair<std::string, int> RunCommand(const std::string& Command) {
  std::string Out;
  FILE* P = ::popen((Command + " 2>&1").c_str(), "r");
  if (!P) return {"popen failed", -1};
  char Buf[256];
  while (std::fgets(Buf, sizeof Buf, P)) Out += Buf;
  return {Out, ::pclose(P)};
}

TEST_F(ServerAgainstPeers, MbpollReadsAndWritesHoldingRegisters) {
  const std::string Mbpoll = MBPOLL_EXECUTABLE;
  if (Mbpoll.empty()) GTEST_SKIP() << "mbpoll is not installed";
  // mbpoll counts references from 1: reference 1 is register 0.
  const std::string Common = Mbpoll + " -m rtu -a 1 -b 115200 -P none -o 2 -1 ";
  std::pair<std::string, int> Read, Write;
  RunPeer([&] {
    Read = RunCommand(Common + "-t 4 -r 1 -c 5 " + Pty.SlavePath());
    Write = RunCommand(Common + "-t 4 -r 41 " + Pty.SlavePath() + " 4660 22136");
  });
  EXPECT_EQ(Read.second, 0) << Read.first;
  for (int I = 0; I < 5; ++I) {
    const std::string Line =
        "[" + std::to_string(I + 1) + "]: \t" + std::to_string(0x1000 + I) + "\n";
    EXPECT_NE(Read.first.find(Line), std::string::npos) << Line << " not in:\n" << Read.first;
  }
  EXPECT_EQ(Write.second, 0) << Write.first;
  EXPECT_EQ(Bank.Holding[40], 4660);
  EXPECT_EQ(Bank.Holding[41], 22136);
}

}  // namespace
