// The client's core rules: the consecutive time-out watch, a change of server address,
// broadcasts, lifetime, and the texts of exception codes.
#include <gtest/gtest.h>

#include <set>

#include "client_fixture.h"

using namespace modbus;
using namespace testsupport;

namespace clienttest {
namespace {

// A server that reads back the request's address and command with an empty normal reply
// body of one byte, except for the requests (counted from 0) it is told to ignore or to
// answer with an exception.
TScript ServerThatSkips(std::set<int> Silent, std::set<int> Exceptions = {}) {
  return [Silent, Exceptions](const TBytes& Q, int Index) {
    if (Silent.count(Index)) return std::vector<TChunk>{};
    if (Exceptions.count(Index)) {
      return std::vector<TChunk>{{WithCrc({Q[0], static_cast<std::uint8_t>(Q[1] | 0x80), 6})}};
    }
    return std::vector<TChunk>{{WithCrc({Q[0], Q[1], 2, 0x00, 0x2A})}};
  };
}

TBytes Join(TBytes A, const TBytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

class ClientCore : public ClientTest {
 protected:
  // Issues one read and waits for its completion.
  void ReadOnce() {
    const std::size_t Before = Log->Processed.size();
    Client->ReadHoldingRegisters(0, 1);
    ASSERT_TRUE(WaitProcessed(Before + 1));
  }
};

TEST_F(ClientCore, TimeoutLimitFiresOnceWhenTheCountPassesIt) {
  // Silence, silence, an exception (a reply all the same), then silence three times.
  StartPeer(ServerThatSkips({0, 1, 3, 4, 5}, {2}));
  Conn->Open();
  Client->SetMaxConsecutiveTimeouts(2);
  const std::vector<std::uint32_t> CountAfter = {1, 2, 0, 1, 2, 0};
  const std::vector<int> FiredAfter = {0, 0, 0, 0, 0, 1};
  for (std::size_t I = 0; I < CountAfter.size(); ++I) {
    SCOPED_TRACE("request " + std::to_string(I));
    ReadOnce();
    EXPECT_EQ(Client->ConsecutiveTimeoutCount(), CountAfter[I]);
    EXPECT_EQ(Log->LimitExceeded, FiredAfter[I]);
  }
}

TEST_F(ClientCore, TimeoutWatchCountsAttemptsNotTransactions) {
  Conn->SetMaxRetries(3);
  StaySilent();
  Conn->Open();
  Client->SetMaxConsecutiveTimeouts(2);
  ReadOnce();
  EXPECT_EQ(Log->LimitExceeded, 1);
  EXPECT_EQ(Client->ConsecutiveTimeoutCount(), 0u);
}

TEST_F(ClientCore, TimeoutWatchIsOffByDefault) {
  StaySilent();
  Conn->Open();
  EXPECT_EQ(Client->MaxConsecutiveTimeouts(), -1);
  for (int I = 0; I < 3; ++I) ReadOnce();
  EXPECT_EQ(Log->LimitExceeded, 0);
  EXPECT_EQ(Client->ConsecutiveTimeoutCount(), 0u);
}

TEST_F(ClientCore, ChangingTheTimeoutLimitClearsTheCount) {
  StaySilent();
  Conn->Open();
  Client->SetMaxConsecutiveTimeouts(5);
  ReadOnce();
  ASSERT_EQ(Client->ConsecutiveTimeoutCount(), 1u);
  Client->SetMaxConsecutiveTimeouts(5);  // unchanged: the count stays
  EXPECT_EQ(Client->ConsecutiveTimeoutCount(), 1u);
  Client->SetMaxConsecutiveTimeouts(-7);
  EXPECT_EQ(Client->MaxConsecutiveTimeouts(), -1);
  EXPECT_EQ(Client->ConsecutiveTimeoutCount(), 0u);
}

TEST_F(ClientCore, NewServerAddressDiscardsQueuedWorkAndSilencesTheOneInFlight) {
  // The first reply comes late (within the time-out), so that the rest stay queued.
  Conn->SetReceiveTimeout(1000);
  StartPeer([](const TBytes& Q, int Index) {
    const auto Delay = Index == 0 ? 200ms : 0ms;
    return std::vector<TChunk>{{WithCrc({Q[0], Q[1], 2, 0x00, 0x2A}), Delay}};
  });
  Conn->Open();
  for (int I = 0; I < 4; ++I) Client->ReadHoldingRegisters(static_cast<std::uint16_t>(I), 1);
  ASSERT_TRUE(WaitFor([&] { return Peer->RequestCount() >= 1; }));
  Client->SetServerAddress(2);
  Client->ReadHoldingRegisters(9, 1);
  ASSERT_TRUE(WaitProcessed(1));

  EXPECT_EQ(Log->Events, std::vector<std::string>{"HoldingRegistersRead normal 9 1 [002A]"});
  const auto Sent = Requests();
  ASSERT_EQ(Sent.size(), 2u);
  EXPECT_EQ(Sent[0][0], 1);
  EXPECT_EQ(Sent[1][0], 2);
}

TEST_F(ClientCore, BroadcastIsSentOnceAndNeverCompletes) {
  StartPeer(ServerThatSkips({}));
  Conn->Open();
  TModbusClient Other;
  TClientEventLog OtherLog(Other);
  Other.SetConnection(Conn.get());
  Client->SetServerAddress(0);
  Client->WriteSingleRegister(3, 0x0102);
  Other.ReadHoldingRegisters(0, 1);  // completions come in order: this one comes last
  ASSERT_TRUE(WaitFor([&] { return OtherLog.Processed.size() == 1; }));
  EXPECT_TRUE(Log->Processed.empty());
  // Once, and first: the peer's view of the line, whichever way it cut it into frames.
  TBytes Line;
  for (const auto& R : Requests()) Line.insert(Line.end(), R.begin(), R.end());
  EXPECT_EQ(Line,
            Join(WithCrc({0, 6, 0x00, 0x03, 0x01, 0x02}), WithCrc({1, 3, 0x00, 0x00, 0x00, 0x01})));
}

TEST_F(ClientCore, PromiscuousCustomBroadcastWaitsForAnyServer) {
  AnswerWith({5, 0x41, 0x99});
  Conn->Open();
  Client->SetServerAddress(0);
  Client->InitCustomTransaction(0x41, {0x10}, true);
  ASSERT_TRUE(WaitProcessed(1));
  EXPECT_EQ(Log->Events,
            std::vector<std::string>{"CustomTransactionComplete normal 65 from 5 [05 41 99]"});
  EXPECT_EQ(Log->Processed, std::vector<std::string>{"normal 65 1"});
}

TEST_F(ClientCore, DestroyedConnectionLeavesTheClientUnbound) {
  Conn.reset();
  EXPECT_EQ(Client->Connection(), nullptr);
  ExpectError([&] { Client->ReadCoils(0, 1); }, "There is no active connection");
}

TEST_F(ClientCore, ClientDestroyedWithWorkInFlightGetsNothingAndHarmsNothing) {
  StartPeer([](const TBytes& Q, int) {
    return std::vector<TChunk>{{WithCrc({Q[0], Q[1], 2, 0x00, 0x2A}), 50ms}};
  });
  Conn->Open();
  for (int I = 0; I < 3; ++I) Client->ReadHoldingRegisters(0, 1);
  ASSERT_TRUE(WaitFor([&] { return Peer->RequestCount() >= 1; }));
  Client.reset();

  // A client created now may well take the freed one's place in memory; the old work
  // must not reach it.
  TModbusClient Next;
  TClientEventLog NextLog(Next);
  Next.SetConnection(Conn.get());
  Next.ReadInputRegisters(4, 1);
  ASSERT_TRUE(WaitFor([&] { return NextLog.Processed.size() == 1; }));
  EXPECT_EQ(NextLog.Events, std::vector<std::string>{"InputRegistersRead normal 4 1 [002A]"});
}

TEST_F(ClientCore, HandlerMayDestroyItsClient) {
  AnswerWith({1, 3, 2, 0x00, 0x2A});
  Conn->Open();
  bool Fired = false;
  Client->OnHoldingRegistersRead = [&](TModbusClient&, const TTransactionInfo&, std::uint16_t,
                                       std::uint16_t, const TRegValues&) {
    Fired = true;
    Client.reset();
  };
  Client->SetMaxConsecutiveTimeouts(0);
  Client->ReadHoldingRegisters(0, 1);
  Client->ReadHoldingRegisters(1, 1);  // still queued when its client goes
  ASSERT_TRUE(WaitFor([&] { return Fired; }));
  ASSERT_TRUE(WaitFor([&] { return Peer->RequestCount() >= 2; }));
  Loop.RunUntil([] { return false; }, 50ms);  // the second completion arrives meanwhile
  EXPECT_EQ(Client, nullptr);
  EXPECT_TRUE(Log->Processed.empty());
}

TEST_F(ClientCore, ExceptionCodeTexts) {
  const std::vector<std::pair<int, std::string>> Texts = {
      {0, "Unknown exception code"},  {1, "Illegal command"},
      {2, "Illegal data address"},    {3, "Illegal data value"},
      {4, "Server failure"},          {5, "Acknowledge"},
      {6, "Server is busy"},          {7, "Negative acknowledge"},
      {8, "Memory parity error"},     {9, "Unknown exception code"},
      {10, "Unknown exception code"}, {255, "Unknown exception code"}};
  for (const auto& [Code, Text] : Texts) {
    EXPECT_EQ(Client->ExceptionCodeToStr(static_cast<std::uint8_t>(Code)), Text) << Code;
  }
}

TEST_F(ClientCore, TranslationHandlerReplacesTheText) {
  Client->OnTranslateExceptionCode = [](TModbusClient&, std::uint8_t Code,
                                        std::string& Description) {
    if (Code == 6) Description = "Servidor ocupado (" + Description + ")";
  };
  EXPECT_EQ(Client->ExceptionCodeToStr(6), "Servidor ocupado (Server is busy)");
  EXPECT_EQ(Client->ExceptionCodeToStr(2), "Illegal data address");
}

}  // namespace
}  // namespace clienttest
