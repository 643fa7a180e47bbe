// Our client framing against an independent stack: queries built by our frame layer and
// sent by our connection's worker are answered by a libmodbus RTU server on the other end
// of a pseudo-terminal. libmodbus opens a tty by path, so it takes the slave side and our
// connection hooks the master descriptor; both run 115200 8N1.
#include <gtest/gtest.h>
#include <modbus/modbus.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/modbus_connection.h"
#include "modbus/query_builder.h"
#include "support/libmodbus_server.h"
#include "support/pty_pair.h"
#include "support/recording_client.h"
#include "support/scripted_peer.h"

using namespace modbus;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

constexpr int RegisterCount = 32;

std::uint16_t InitialHolding(int I) {
  return static_cast<std::uint16_t>(0x1000 + I * 0x0101);
}
// High bytes above 0x7F, so that a signed byte anywhere would show.
std::uint16_t InitialInput(int I) {
  return static_cast<std::uint16_t>(0x8F00 + I * 3);
}

TLibmodbusServer::TSizes Sizes() {
  TLibmodbusServer::TSizes S;
  S.Holding = S.Input = RegisterCount;
  return S;
}

void Fill(modbus_mapping_t& M) {
  for (int I = 0; I < RegisterCount; ++I) {
    M.tab_registers[I] = InitialHolding(I);
    M.tab_input_registers[I] = InitialInput(I);
  }
}

TBytes HoldingReply(int Start, int Count) {
  TBytes B = {0x01, 0x03, static_cast<std::uint8_t>(2 * Count)};
  for (int I = Start; I < Start + Count; ++I) {
    B.push_back(static_cast<std::uint8_t>(InitialHolding(I) >> 8));
    B.push_back(static_cast<std::uint8_t>(InitialHolding(I)));
  }
  return WithCrc(B);
}

TBytes InputReply(int Start, int Count) {
  TBytes B = {0x01, 0x04, static_cast<std::uint8_t>(2 * Count)};
  for (int I = Start; I < Start + Count; ++I) {
    B.push_back(static_cast<std::uint8_t>(InitialInput(I) >> 8));
    B.push_back(static_cast<std::uint8_t>(InitialInput(I)));
  }
  return WithCrc(B);
}

void PutRead(TModbusBuffer& B, std::uint8_t Function, std::uint16_t Start, std::uint16_t Count) {
  B.PutByte(Function);
  B.PutWordHiLo(Start);
  B.PutWordHiLo(Count);
}

struct TInteropCase {
  const char* Name;
  std::function<void(TModbusBuffer&)> PutFunction;  // function code and data
  TBytes Reply;                                     // what libmodbus must answer, check included
  TServerReply Outcome;
  TServerException Exception;
  std::uint8_t ExceptionCode;
  std::vector<std::pair<int, std::uint16_t>> HoldingAfter;  // register, value
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const TInteropCase& C, std::ostream* Os) {
  *Os << C.Name;
}

// Reads and writes touch separate registers, so the cases can also run back to back.
const std::vector<TInteropCase> Cases = {
    {"ReadHoldingRegisters",
     [](TModbusBuffer& B) { PutRead(B, 0x03, 0, 10); },
     HoldingReply(0, 10),
     srNormalReply,
     seUnknown,
     0,
     {}},
    {"ReadAllHoldingRegisters",
     [](TModbusBuffer& B) { PutRead(B, 0x03, 0, RegisterCount); },
     HoldingReply(0, RegisterCount),
     srNormalReply,
     seUnknown,
     0,
     {}},
    {"ReadInputRegisters",
     [](TModbusBuffer& B) { PutRead(B, 0x04, 3, 7); },
     InputReply(3, 7),
     srNormalReply,
     seUnknown,
     0,
     {}},
    {"WriteSingleRegister",
     [](TModbusBuffer& B) { query::PutWriteSingleRegister(B, 20, 0xBEEF); },
     WithCrc({0x01, 0x06, 0x00, 0x14, 0xBE, 0xEF}),
     srNormalReply,
     seUnknown,
     0,
     {{20, 0xBEEF}}},
    {"WriteMultipleRegisters",
     [](TModbusBuffer& B) {
       query::PutWriteMultipleRegisters(B, 24, {0x0000, 0x0001, 0x8000, 0xFFFF});
     },
     WithCrc({0x01, 0x10, 0x00, 0x18, 0x00, 0x04}),
     srNormalReply,
     seUnknown,
     0,
     {{23, InitialHolding(23)},
      {24, 0x0000},
      {25, 0x0001},
      {26, 0x8000},
      {27, 0xFFFF},
      {28, InitialHolding(28)}}},
    {"ReadBeyondTheMapping",
     [](TModbusBuffer& B) { PutRead(B, 0x03, RegisterCount - 2, 5); },
     WithCrc({0x01, 0x83, 0x02}),
     srExceptionReply,
     seIllegalDataAddress,
     2,
     {}},
    {"ReadOneMoreThanAllowed",
     [](TModbusBuffer& B) { PutRead(B, 0x04, 0, 126); },
     WithCrc({0x01, 0x84, 0x03}),
     srExceptionReply,
     seIllegalDataValue,
     3,
     {}},
    {"UnknownFunction",
     [](TModbusBuffer& B) { B.PutByte(0x41); },
     WithCrc({0x01, 0xC1, 0x01}),
     srExceptionReply,
     seIllegalCommand,
     1,
     {}},
};

class LibmodbusInterop : public testing::Test {
 protected:
  // Over Modbus TCP the same queries go out as MBAP frames from our TCP device, and libmodbus
  // answers from its TCP server: the replies must come back as the same RTU frames.
  virtual bool OverTcp() const { return false; }

  void SetUp() override {
    Conn = std::make_unique<TModbusConnection>(Loop);
    if (OverTcp()) {
      Server = std::make_unique<TLibmodbusServer>(TLibmodbusServer::TTcp{}, Sizes(), Fill);
      Conn->SetPort("tcp://127.0.0.1:" + std::to_string(Server->TcpPort()));
    } else {
      Server = std::make_unique<TLibmodbusServer>(Pty.SlavePath(), Sizes(), Fill);
      Conn->SetHookExistingPort(true);
      Conn->OnGetHookedPortHandle = [this](TModbusConnection&, int& Handle) {
        Handle = Pty.Master();
      };
    }
    Conn->SetBaudRate(br115200);
    Conn->SetParity(psNone);
    Client.SetConnection(Conn.get());
    Conn->Open();
  }

  void TearDown() override {
    Conn->Close();
    Client.SetConnection(nullptr);
    Server.reset();
  }

  // Builds the query with our frame layer, as the client does, and queues it.
  void Queue(const TInteropCase& C) {
    auto T = std::make_unique<TModbusTransaction>(Conn->TransactionBufferCapacity());
    T->Info.ID = Conn->GetNextUniqueID();
    T->Info.Address = Client.ServerAddress();
    Conn->EmitHeader(&Client, T->QueryBuffer());
    C.PutFunction(T->QueryBuffer());
    Conn->EmitErrorCheck(T->QueryBuffer());
    Conn->EnqueueTransaction(std::move(T), &Client);
  }

  bool WaitDone(std::size_t Count) {
    return Loop.RunUntil([&] { return Client.Done.size() >= Count; }, 5000ms);
  }

  void ExpectAnswered(const TInteropCase& C, const TRecordingClient::TDone& D) {
    SCOPED_TRACE(C.Name);
    EXPECT_EQ(D.Info.Reply, C.Outcome);
    EXPECT_EQ(D.Info.Retries, 1u);
    EXPECT_EQ(D.Info.Exception, C.Exception);
    EXPECT_EQ(D.Info.ExceptionCode, C.ExceptionCode);
    EXPECT_EQ(D.Reply, C.Reply);
    for (const auto& [Register, Value] : C.HoldingAfter) {
      EXPECT_EQ(Server->Holding(Register), Value) << "holding register " << Register;
    }
  }

  loop::TStdEventLoop Loop;
  TPtyPair Pty;
  std::unique_ptr<TLibmodbusServer> Server;
  std::unique_ptr<TModbusConnection> Conn;
  TRecordingClient Client;
};

class LibmodbusAnswers : public LibmodbusInterop,
                         public testing::WithParamInterface<TInteropCase> {};

class LibmodbusTcpInterop : public LibmodbusInterop {
  bool OverTcp() const override { return true; }
};

class LibmodbusTcpAnswers : public LibmodbusTcpInterop,
                            public testing::WithParamInterface<TInteropCase> {};

}  // namespace

TEST_P(LibmodbusAnswers, OurQuery) {
  Queue(GetParam());
  ASSERT_TRUE(WaitDone(1));
  ExpectAnswered(GetParam(), Client.Done[0]);
}

INSTANTIATE_TEST_SUITE_P(Functions, LibmodbusAnswers, testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_P(LibmodbusTcpAnswers, OurQuery) {
  Queue(GetParam());
  ASSERT_TRUE(WaitDone(1));
  ExpectAnswered(GetParam(), Client.Done[0]);
}

INSTANTIATE_TEST_SUITE_P(Functions, LibmodbusTcpAnswers, testing::ValuesIn(Cases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Queued all at once, the worker must keep each reply with its own query: libmodbus cuts
// frames by their length, we cut them by silence, and the two must agree frame by frame.
TEST_F(LibmodbusInterop, BackToBackQueriesCompleteInOrder) {
  for (const auto& C : Cases) Queue(C);
  ASSERT_TRUE(WaitDone(Cases.size()));
  for (std::size_t I = 0; I < Cases.size(); ++I) ExpectAnswered(Cases[I], Client.Done[I]);
}

TEST_F(LibmodbusTcpInterop, BackToBackQueriesCompleteInOrder) {
  for (const auto& C : Cases) Queue(C);
  ASSERT_TRUE(WaitDone(Cases.size()));
  for (std::size_t I = 0; I < Cases.size(); ++I) ExpectAnswered(Cases[I], Client.Done[I]);
}
