// The connection and its worker over real pseudo-terminals, with a scripted peer on the
// other end.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/modbus_connection.h"
#include "modbus/modbus_error.h"
#include "modbus/modbus_server.h"
#include "modbus/posix_serial_device.h"
#include "support/pty_pair.h"
#include "support/recording_client.h"
#include "support/scripted_peer.h"

using namespace modbus;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// Server 1, function 3, start index 0, one register. WithCrc adds the two check bytes, so the
// frame is 8 bytes long; the write time-out test relies on that length.
const TBytes ReadQuery = WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x01});
// Byte count 2, then the register value 0x1234; 7 bytes with the check.
const TBytes ReadReply = WithCrc({0x01, 0x03, 0x02, 0x12, 0x34});

// A connection on the slave side of a pty pair, in client mode, with short time-outs so
// that silence costs little.
class ConnectionTest : public testing::Test {
 protected:
  // The connection is set up but left closed, so that a test can still change the mode, the port
  // or other settings that are refused while it is active.
  void SetUp() override {
    Conn = std::make_unique<TModbusConnection>(Loop);
    Conn->SetPort(Pty.SlavePath());
    Conn->SetBaudRate(br115200);
    Conn->SetParity(psNone);
    // The scripted delays depend on this limit: a reply that is meant to arrive in time must come
    // within 150 ms of the query, so the longest delay used in the scripts is 90 ms.
    Conn->SetReceiveTimeout(150);
    Conn->SetTurnaroundDelay(30);
    Client.SetConnection(Conn.get());
    Conn->OnFrameSend = [this](TModbusConnection&, const TFrameData& D) {
      Log.push_back("send " + Hex(D));
    };
    Conn->OnFrameReceive = [this](TModbusConnection&, const TFrameData& D) {
      Log.push_back("recv " + Hex(D));
    };
    Client.OnDone = [this](const TRecordingClient::TDone& D) {
      // The reply kind is logged as its number, so "done 5" in the expected log stands for
      // srNormalReply. Reordering that enumeration changes the text.
      Log.push_back("done " + std::to_string(D.Info.Reply));
    };
  }

  // The order matters. The peer goes first because it works on the pty's master side, then the
  // client lets go of the connection while that still exists, and the connection goes last. The
  // loop and the pty are plain members and outlive all three.
  void TearDown() override {
    Peer.reset();
    Client.SetConnection(nullptr);
    Conn.reset();
  }

  static std::string Hex(const TFrameData& D) {
    std::string S;
    // Two digits and the terminating zero for one byte at a time.
    char B[4];
    for (auto X : D) {
      std::snprintf(B, sizeof B, "%02X", X);
      S += B;
    }
    return S;
  }

  // The script gets the query and its zero-based number and returns the chunks to send, each with
  // an optional delay before it. The server and monitor tests pass nullptr and send by hand
  // through Peer->Send.
  void StartPeer(TScript Script) {
    Peer = std::make_unique<TScriptedPeer>(Pty.Master(), std::move(Script));
  }

  // Queues Frame (a complete query with its check) as a transaction of Client.
  std::uint32_t Queue(const TBytes& Frame, bool Custom = false, bool Promiscuous = false) {
    auto T = std::make_unique<TModbusTransaction>(Conn->TransactionBufferCapacity());
    T->Info.ID = Conn->GetNextUniqueID();
    // The address is taken from the frame itself, so the transaction and the bytes on the line
    // can't disagree. Frame must not be empty.
    T->Info.Address = Frame[0];
    T->Custom = Custom;
    T->Promiscuous = Promiscuous;
    T->QueryBuffer().PutBlock(Frame.data(), static_cast<std::int32_t>(Frame.size()));
    // Read before the move below, after which T is null.
    const auto ID = T->Info.ID;
    Conn->EnqueueTransaction(std::move(T), &Client);
    return ID;
  }

  // Runs the loop until at least Count completions have arrived, and returns false if the limit
  // passes first. More completions than Count also satisfy it, so a test that needs an exact
  // number has to check that separately.
  bool WaitDone(std::size_t Count, std::chrono::milliseconds Limit = 3000ms) {
    return Loop.RunUntil([&] { return Client.Done.size() >= Count; }, Limit);
  }

  // Declared before Conn, which is built on a reference to it, so the loop is also destroyed after
  // it.
  loop::TStdEventLoop Loop;
  TPtyPair Pty;
  std::unique_ptr<TModbusConnection> Conn;
  TRecordingClient Client;
  std::unique_ptr<TScriptedPeer> Peer;
  std::vector<std::string> Log;
};

}  // namespace

TEST_F(ConnectionTest, NormalReplyArrivesAfterItsFrameNotifications) {
  StartPeer([](const TBytes&, int) { return std::vector<TChunk>{{ReadReply}}; });
  Conn->Open();
  Queue(ReadQuery);
  ASSERT_TRUE(WaitDone(1));
  // WaitDone returns as soon as the completion is there. Running what is still queued lets a
  // surplus notification reach the log before it is compared.
  Loop.ProcessEvents();
  EXPECT_EQ(Client.Done[0].Info.Reply, srNormalReply);
  // The count includes the first send: 1 means that nothing was repeated.
  EXPECT_EQ(Client.Done[0].Info.Retries, 1u);
  EXPECT_EQ(Client.Done[0].Reply, ReadReply);
  EXPECT_EQ(Log, (std::vector<std::string>{"send " + Hex(ReadQuery), "recv " + Hex(ReadReply),
                                           "done 5"}));
}

// ---------------------------------------------------------------- attempts and retries

struct TAttemptCase {
  const char* Name;
  // Limits the sends in total, not the repeats after the first: with 3 and a silent peer the query
  // goes out three times.
  std::uint32_t MaxRetries;
  // What the peer answers to the n-th send (an empty list: silence).
  std::function<std::vector<TChunk>(int)> Answer;
  // How many queries the peer must have seen by the time the transaction completes.
  std::size_t Sends;
  TServerReply Reply;
  std::uint32_t Retries;
};
// Test names show the case's name, not a dump of its bytes.
void PrintTo(const TAttemptCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class ConnectionAttempts : public ConnectionTest,
                           public testing::WithParamInterface<TAttemptCase> {};

TEST_P(ConnectionAttempts, SettleAsTheLineDecides) {
  const auto& C = GetParam();
  Conn->SetMaxRetries(C.MaxRetries);
  // C refers to the parameter object that the test framework keeps, not to a local copy, so the
  // peer may go on calling Answer until TearDown stops it.
  StartPeer([&C](const TBytes&, int Index) { return C.Answer(Index); });
  Conn->Open();
  Queue(ReadQuery);
  ASSERT_TRUE(WaitDone(1));
  // Compared with the peer's own count, so the number of attempts is checked on the line and not
  // just in what the completion reports.
  EXPECT_EQ(Peer->RequestCount(), C.Sends);
  for (const auto& R : Peer->Requests())
    EXPECT_EQ(R, ReadQuery) << "every attempt resends the same frame";
  EXPECT_EQ(Client.Done[0].Info.Reply, C.Reply);
  EXPECT_EQ(Client.Done[0].Info.Retries, C.Retries);
}

// The content of ReadReply with zeros in place of its check.
const TBytes BadCrcReply = {0x01, 0x03, 0x02, 0x12, 0x34, 0x00, 0x00};
// A sound frame, but from server 2 while the query went to server 1.
const TBytes OtherServerReply = WithCrc({0x02, 0x03, 0x02, 0x55, 0x55});
// 0x83 is function 3 with the top bit set, which marks an exception; the byte after it is the
// exception code.
const TBytes ExceptionReply = WithCrc({0x01, 0x83, 0x02});
// The right server and a good check, but function 4 answers a query for function 3.
const TBytes OtherFunctionReply = WithCrc({0x01, 0x04, 0x02, 0x12, 0x34});

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionAttempts,
    testing::Values(
        TAttemptCase{"SilenceIsSentMaxRetriesTimes", 3, [](int) { return std::vector<TChunk>{}; },
                     3, srNone, 3},
        TAttemptCase{"BadCrcIsRetried", 3,
                     [](int I) { return std::vector<TChunk>{{I == 0 ? BadCrcReply : ReadReply}}; },
                     2, srNormalReply, 2},
        TAttemptCase{"GarbageIsRetriedUntilTheLastAttempt", 2,
                     [](int) {
                       // Two bytes can't hold an address, a function and a check. Both attempts
                       // fail the same way, and the completion reports the invalid frame rather
                       // than srNone, which is kept for silence.
                       return std::vector<TChunk>{{{0x01, 0x03}}};
                     },
                     2, srInvalidFrame, 2},
        TAttemptCase{"AnotherServerIsIgnoredWithinTheAttempt", 3,
                     [](int) {
                       // The 90 ms pause has to be longer than the silent interval, 50 ms by
                       // default, or the two replies would run together into one frame. It also
                       // has to stay below the 150 ms receive time-out, or the query would be sent
                       // again.
                       return std::vector<TChunk>{{OtherServerReply}, {ReadReply, 90ms}};
                     },
                     1, srNormalReply, 1},
        TAttemptCase{"ExceptionIsNotRetried", 3,
                     [](int) { return std::vector<TChunk>{{ExceptionReply}}; }, 1, srExceptionReply,
                     1},
        TAttemptCase{"OtherFunctionIsUnmatchedAndNotRetried", 3,
                     [](int) { return std::vector<TChunk>{{OtherFunctionReply}}; }, 1,
                     srUnmatchedReply, 1}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ConnectionTest, ExceptionReplyCarriesItsCode) {
  StartPeer([](const TBytes&, int) { return std::vector<TChunk>{{WithCrc({0x01, 0x83, 0x0B})}}; });
  Conn->Open();
  Queue(ReadQuery);
  ASSERT_TRUE(WaitDone(1));
  EXPECT_EQ(Client.Done[0].Info.Reply, srExceptionReply);
  // 0x0B is 11. The raw code is kept even though it maps to no named exception, which the next
  // line shows.
  EXPECT_EQ(Client.Done[0].Info.ExceptionCode, 11);
  EXPECT_EQ(Client.Done[0].Info.Exception, seUnknown);
}

// The same foreign reply is skipped for an ordinary transaction in the attempt cases above. With
// both flags set it completes the transaction and is handed over unchanged.
TEST_F(ConnectionTest, PromiscuousCustomTransactionAcceptsAnyServer) {
  StartPeer([](const TBytes&, int) { return std::vector<TChunk>{{OtherServerReply}}; });
  Conn->Open();
  Queue(ReadQuery, /*Custom=*/true, /*Promiscuous=*/true);
  ASSERT_TRUE(WaitDone(1));
  EXPECT_EQ(Client.Done[0].Info.Reply, srNormalReply);
  EXPECT_EQ(Client.Done[0].Reply, OtherServerReply);
}

// ---------------------------------------------------------------- echo on the line

TEST_F(ConnectionTest, EchoedQueryIsStrippedInOneReadOrTwo) {
  Conn->SetEchoQueryBeforeReply(true);
  StartPeer([](const TBytes& Q, int Index) {
    TBytes Both = Q;
    Both.insert(Both.end(), ReadReply.begin(), ReadReply.end());
    // The first query gets echo and reply as one run of 8 + 7 bytes. The second gets them 90 ms
    // apart, longer than the silent interval, so the echo ends a read of its own and the worker
    // has to go on waiting for the reply.
    if (Index == 0) return std::vector<TChunk>{{Both}};
    return std::vector<TChunk>{{Q}, {ReadReply, 90ms}};  // the reply after its own silence
  });
  Conn->Open();
  Queue(ReadQuery);
  Queue(ReadQuery);
  ASSERT_TRUE(WaitDone(2));
  for (const auto& D : Client.Done) {
    EXPECT_EQ(D.Info.Reply, srNormalReply);
    EXPECT_EQ(D.Reply, ReadReply);
    // An echo that arrives alone must not use up an attempt.
    EXPECT_EQ(D.Info.Retries, 1u);
  }
}

// ---------------------------------------------------------------- broadcasts

TEST_F(ConnectionTest, BroadcastIsSentOnceAndCompletesSilently) {
  // When the worker wrote each frame, by its own clock: the peer's clock would add however
  // late its thread got to the first query, and a loaded machine then shows a gap shorter
  // than the one on the line.
  std::vector<std::chrono::steady_clock::time_point> Sent;
  // Replaces the logging handler from SetUp; this test doesn't look at Log.
  Conn->OnFrameSend = [&Sent](TModbusConnection& C, const TFrameData&) {
    Sent.push_back(C.FrameTime());
  };
  StartPeer([](const TBytes& Q, int) {
    return Q[0] == 0 ? std::vector<TChunk>{} : std::vector<TChunk>{{ReadReply}};
  });
  Conn->Open();
  // Sent by the connection itself, without a client. That is why there is nobody to complete it
  // to, and why the peer's script stays silent for address 0.
  const auto BroadcastID = Conn->WriteSingleRegister(0x1000, 0xABCD);
  const auto ReadID = Queue(ReadQuery);
  // Broadcasts and client transactions draw their IDs from the same sequence.
  EXPECT_EQ(ReadID, BroadcastID + 1);
  ASSERT_TRUE(WaitDone(1));
  // A condition that is never true makes the loop run for the whole limit. This gives a wrong
  // completion of the broadcast time to show up before the count is checked.
  Loop.RunUntil([] { return false; }, 50ms);
  ASSERT_EQ(Peer->RequestCount(), 2u);
  EXPECT_EQ(Peer->Requests()[0], WithCrc({0x00, 0x06, 0x10, 0x00, 0xAB, 0xCD}));
  EXPECT_EQ(Client.Done.size(), 1u) << "a broadcast has no completion";
  EXPECT_EQ(Client.Done[0].Info.ID, ReadID);
  // The next query waits out the turnaround delay (30 ms here).
  ASSERT_EQ(Sent.size(), 2u);
  // A lower bound only: a loaded machine may widen the gap but must not shorten it.
  EXPECT_GE(Sent[1] - Sent[0], 30ms);
}

// The peer a busy machine kept waiting reads the broadcast and the next query in one go: it
// still counts two queries, and bytes that are not all whole frames stay as they came.
TEST(ScriptedPeerFrames, BackToBackQueriesAreTakenApartOnlyWhenWhole) {
  const TBytes Broadcast = WithCrc({0x00, 0x06, 0x10, 0x00, 0xAB, 0xCD});
  const TBytes Read = WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x02});
  TBytes Both = Broadcast;
  Both.insert(Both.end(), Read.begin(), Read.end());
  EXPECT_EQ(testsupport::SplitQueries(Both), (std::vector<TBytes>{Broadcast, Read}));
  TBytes Spoiled = Both;
  // Flipping the last byte breaks the check of the second frame. The first is still good, yet the
  // 16 bytes come back as one piece.
  Spoiled.back() ^= 0xFF;
  EXPECT_EQ(testsupport::SplitQueries(Spoiled), std::vector<TBytes>{Spoiled});
  // 13 of the 16 bytes: one whole frame and five bytes of the next.
  const TBytes Cut(Both.begin(), Both.end() - 3);
  EXPECT_EQ(testsupport::SplitQueries(Cut), std::vector<TBytes>{Cut});
}

TEST_F(ConnectionTest, BroadcastWritesCheckLikeTheClient) {
  Conn->Open();
  // Runs Fn and demands an EModbusError with exactly this text. No peer is started, because these
  // calls have to fail before anything is sent.
  auto Expect = [](auto&& Fn, const char* Text) {
    try {
      Fn();
      ADD_FAILURE() << "expected " << Text;
    } catch (const EModbusError& E) {
      EXPECT_STREQ(E.what(), Text);
    }
  };
  // One register more than the limit.
  Expect([&] { Conn->WriteMultipleRegisters(0, TRegValues(124)); },
         "Register count must be between 1 and 123");
  // Index 65535 is valid for a single register, but two from there would run past the end of the
  // index range.
  Expect([&] { Conn->WriteMultipleRegisters(65535, TRegValues(2)); },
         "Starting register index is invalid (65535)");
  Expect([&] { Conn->WriteMultipleCoils(0, TBitValues{}); },
         "Discrete i/o count must be between 1 and 1976");
  // A refused call must leave nothing behind in the queue.
  EXPECT_EQ(Conn->CountPendingTransactions(nullptr), 0);
  Conn->Close();
  Expect([&] { Conn->WriteSingleCoil(1, true); }, msg::MustBeActive);
}

// ---------------------------------------------------------------- queue and close

TEST_F(ConnectionTest, CloseFreesQueuedTransactionsWithoutCompletion) {
  // Silence keeps the first transaction in flight until its receive time-out, which holds the
  // other three in the queue while they are counted.
  StartPeer([](const TBytes&, int) { return std::vector<TChunk>{}; });
  Conn->Open();
  for (int I = 0; I < 4; ++I) Queue(ReadQuery);
  // Waiting for the peer to see the query makes sure that the worker has taken the first
  // transaction out of the queue.
  ASSERT_TRUE(Loop.RunUntil([&] { return Peer->RequestCount() == 1; }, 2000ms));
  EXPECT_EQ(Conn->CountPendingTransactions(nullptr), 3) << "the one in flight is not counted";
  EXPECT_EQ(Conn->CountPendingTransactions(&Client), 3);
  Conn->Close();
  EXPECT_EQ(Conn->CountPendingTransactions(nullptr), 0);
  // Time for anything that was posted before the close to be delivered, so that the empty list
  // below means something.
  Loop.RunUntil([] { return false; }, 100ms);
  EXPECT_TRUE(Client.Done.empty()) << "not even the one that was in flight";
  EXPECT_EQ(Peer->RequestCount(), 1u);
}

TEST_F(ConnectionTest, ServerAddressChangeDiscardsQueuedAndSilencesTheOneInFlight) {
  // The delay leaves room to change the address after the query has gone out and before its reply
  // comes in.
  StartPeer([](const TBytes&, int) { return std::vector<TChunk>{{ReadReply, 60ms}}; });
  Conn->Open();
  for (int I = 0; I < 3; ++I) Queue(ReadQuery);
  ASSERT_TRUE(Loop.RunUntil([&] { return Peer->RequestCount() == 1; }, 2000ms));
  Client.SetServerAddress(2);
  EXPECT_EQ(Conn->CountPendingTransactions(nullptr), 0);
  // Longer than the reply's 60 ms and the 150 ms time-out together, so the transaction in flight
  // has ended one way or the other before the checks.
  Loop.RunUntil([] { return false; }, 300ms);
  EXPECT_TRUE(Client.Done.empty());
  EXPECT_EQ(Peer->RequestCount(), 1u);
}

TEST_F(ConnectionTest, UnregisteredClientGetsNoCompletion) {
  // The reply does arrive, after the client has left and come back. A completion matched by the
  // client's address alone would be delivered wrongly here.
  StartPeer([](const TBytes&, int) { return std::vector<TChunk>{{ReadReply, 30ms}}; });
  Conn->Open();
  Queue(ReadQuery);
  ASSERT_TRUE(Loop.RunUntil([&] { return Peer->RequestCount() == 1; }, 2000ms));
  Client.SetConnection(nullptr);
  Client.SetConnection(Conn.get());  // a new registration is not the one that queued it
  Loop.RunUntil([] { return false; }, 300ms);
  EXPECT_TRUE(Client.Done.empty());
}

// ---------------------------------------------------------------- failures of the port

TEST_F(ConnectionTest, VanishedPortEndsTheWorkerAndClosesTheConnection) {
  std::string Fatal;
  int AfterClose = 0;
  Conn->OnFatalThreadException = [&](TModbusConnection& C, const std::exception& E) {
    // The handler runs while the connection still counts as active; the close follows it, which is
    // what the loop below waits for.
    EXPECT_TRUE(C.Active()) << "reported before the connection closes";
    Fatal = E.what();
  };
  Conn->OnAfterClose = [&](TModbusConnection&) { ++AfterClose; };
  Conn->Open();
  Pty.CloseMaster();  // the USB cable is pulled
  // Gives the worker a frame to send, so that it has to use the port that is gone.
  Queue(ReadQuery);
  ASSERT_TRUE(Loop.RunUntil([&] { return !Conn->Active(); }, 3000ms));
  EXPECT_FALSE(Fatal.empty());
  EXPECT_EQ(AfterClose, 1);
  EXPECT_TRUE(Client.Done.empty());
  // After the failure a new transaction is refused with an error instead of waiting in a queue
  // that no worker serves.
  EXPECT_THROW(Queue(ReadQuery), EModbusError);
}

// A device whose writes stop short, as a write time-out does.
class TShortWriteDevice : public TSerialDevice {
 public:
  // The set-up calls report success so that Open goes through and the failure comes from the write
  // alone.
  bool SetQueueSizes(std::int32_t, std::int32_t) override { return true; }
  bool SetTimeouts(const TPortTimeouts&) override { return true; }
  bool ApplyLine(const TLineSettings&) override { return true; }
  std::size_t Read(std::uint8_t*, std::size_t) override { return 0; }
  // Claims 3 bytes whatever length was asked for.
  std::size_t Write(const std::uint8_t*, std::size_t) override { return 3; }
  void Drain() override {}
  void Purge(bool, bool) override {}
  void SetRTS(bool) override {}
  void SetDTR(bool) override {}
  void Interrupt() override {}
};

TEST_F(ConnectionTest, WriteTimeoutIsFatalWithItsCounts) {
  // Takes the place of opening the real port, so it has to be set before Open. The error text
  // parameter is unused because this factory doesn't fail.
  Conn->DeviceFactory = [](const std::string&, std::string*) {
    return std::make_unique<TShortWriteDevice>();
  };
  std::string Fatal;
  Conn->OnFatalThreadException = [&](TModbusConnection&, const std::exception& E) {
    Fatal = E.what();
  };
  Conn->Open();
  Queue(ReadQuery);
  ASSERT_TRUE(Loop.RunUntil([&] { return !Conn->Active(); }, 3000ms));
  // 8 is the length of ReadQuery with its check, 3 is what the device above returns.
  EXPECT_EQ(Fatal, "Failed to send frame. 8 bytes sent, but only 3 were actually written.");
}

TEST_F(ConnectionTest, OpenFailuresLeaveTheConnectionClosed) {
  Conn->SetPort("/nonexistent/ttyNOPE");
  try {
    Conn->Open();
    FAIL();
  } catch (const EModbusError& E) {
    // The exception carries a general text; the detail, with the port's name in it, is kept in
    // LastOpenError.
    EXPECT_STREQ(E.what(), "Could not open serial port");
  }
  EXPECT_FALSE(Conn->Active());
  EXPECT_NE(Conn->LastOpenError().find("ttyNOPE"), std::string::npos);

  // Accepted because the failed Open left the connection inactive; the setting is refused on an
  // active one.
  Conn->SetHookExistingPort(true);  // hooked, but nobody hands over a handle
  EXPECT_THROW(Conn->Open(), EModbusError);
  EXPECT_FALSE(Conn->Active());
}

TEST_F(ConnectionTest, PortInUseCannotBeOpenedTwice) {
  Conn->Open();
  TModbusConnection Second(Loop);
  Second.SetPort(Pty.SlavePath());
  EXPECT_THROW(Second.Open(), EModbusError);
  EXPECT_NE(Second.LastOpenError().find("in use"), std::string::npos);
  Conn->Close();
  // The claim on the port must end with Close, not with the destruction of the first connection.
  EXPECT_NO_THROW(Second.Open());
}

// ---------------------------------------------------------------- settings

TEST_F(ConnectionTest, OpenTimeSettingsAreRefusedWhileActive) {
  Conn->Open();
  // Each entry needs a value that differs from the current one, since setting the same value again
  // is accepted silently. When a default or SetUp changes, check that these are still real
  // changes.
  const std::vector<std::function<void()>> Changes = {
      [&] { Conn->SetPort("ttyS9"); },
      [&] { Conn->SetConnectionMode(cmServer); },
      [&] { Conn->SetDTREnabled(false); },
      [&] { Conn->SetRTSEnabled(false); },
      [&] { Conn->SetFlowControl(fcRtsCts); },
      [&] { Conn->SetHookExistingPort(true); },
      [&] { Conn->SetInputBufferSize(2048); },
      [&] { Conn->SetOutputBufferSize(2048); },
      [&] { Conn->SetTransmissionMode(tmASCII); },
  };
  for (const auto& Change : Changes) {
    try {
      Change();
      ADD_FAILURE() << "a change was accepted while active";
    } catch (const EModbusError& E) {
      EXPECT_STREQ(E.what(), msg::MustNotBeActive);
    }
  }
  EXPECT_NO_THROW(Conn->SetPort(Pty.SlavePath())) << "the same value is no change";
  // The time-outs and the line format, unlike the settings above, may change on an open port.
  EXPECT_NO_THROW(Conn->SetReceiveTimeout(200));
  EXPECT_NO_THROW(Conn->SetParity(psOdd));
}

TEST_F(ConnectionTest, MaxRetriesMustBePositive) {
  try {
    Conn->SetMaxRetries(0);
    FAIL();
  } catch (const EModbusError& E) {
    // The upper bound is the largest 32-bit unsigned value, so zero is the one value of that type
    // to refuse.
    EXPECT_STREQ(E.what(), "Value must be between 1 and 4294967295");
  }
  // The refused value is not stored.
  EXPECT_EQ(Conn->MaxRetries(), 1u);
}

TEST_F(ConnectionTest, LineChangesRespectTheFlowControl) {
  EXPECT_THROW(Conn->ChangeDTR(true), EModbusError);  // inactive
  struct TCase {
    TFlowControl Flow;
    bool DtrAllowed, RtsAllowed;
  };
  // A flow control that drives a line takes it away from manual control: the two RTS schemes lock
  // RTS, fcDtrDsr locks DTR, and the other line stays free.
  for (const auto& C : {TCase{fcNone, true, true}, TCase{fcRtsToggle, true, false},
                        TCase{fcRtsCts, true, false}, TCase{fcDtrDsr, false, true}}) {
    // Refused while active, so the Close at the end of each round is needed before the next one.
    Conn->SetFlowControl(C.Flow);
    Conn->Open();
    // A pseudo-terminal has no modem lines: an allowed change is quietly a no-op.
    if (C.DtrAllowed) {
      EXPECT_NO_THROW(Conn->ChangeDTR(false));
    } else {
      EXPECT_THROW(Conn->ChangeDTR(false), EModbusError);
    }
    if (C.RtsAllowed) {
      EXPECT_NO_THROW(Conn->ChangeRTS(true));
    } else {
      EXPECT_THROW(Conn->ChangeRTS(true), EModbusError);
    }
    Conn->Close();
  }
}

TEST_F(ConnectionTest, HookedPortTakesLiveSpeedChangesAndStaysOpen) {
  Conn->SetHookExistingPort(true);
  // The handler supplies the descriptor during Open; the test's pty keeps owning it.
  Conn->OnGetHookedPortHandle = [this](TModbusConnection&, int& H) { H = Pty.Slave(); };
  Conn->Open();
  Conn->SetCustomBaudRate(512000);  // not a standard speed
  EXPECT_EQ(Conn->BaudRate(), brCustom);
  // Read back from the descriptor itself, so this shows that the change reached the terminal and
  // not just the stored setting.
  EXPECT_EQ(GetTerminalSpeed(Pty.Slave()), 512000u);
  Conn->SetBaudRate(br9600);
  EXPECT_EQ(GetTerminalSpeed(Pty.Slave()), 9600u);
  Conn->Close();
  // fcntl returns -1 for a closed descriptor. Getting the close-on-exec flag back proves that it
  // is still open.
  EXPECT_EQ(::fcntl(Pty.Slave(), F_GETFD), FD_CLOEXEC) << "a hooked handle is not ours to close";
}

TEST(ConnectionSettings, RealSilentInterval) {
  loop::TStdEventLoop Loop;
  struct TCase {
    TTransmissionMode Mode;
    std::uint32_t Baud;
    TParityScheme Parity;
    TStopBits Stop;
    // A floor in milliseconds for the computed interval; 0 leaves the computed value as it is.
    std::uint32_t Minimum;
    std::uint32_t Expected;
  };
  // In RTU mode the interval is four characters, rounded up. At 9600 baud without parity a
  // character has 10 bits: 10 * 4 * 1000 / 9600 = 4.17, so 5. At 1200 baud with parity and two
  // stop bits it has 12: 12 * 4 * 1000 / 1200 = 40 exactly.
  const TCase Cases[] = {
      {tmRTU, 19200, psEven, sb1, 50, 50},  // defaults: 3 ms raised to the minimum
      {tmRTU, 19200, psEven, sb1, 0, 3},    // ceiling(11 * 4 * 1000 / 19200)
      {tmRTU, 9600, psNone, sb1, 0, 5},     // ceiling(4.17)
      {tmRTU, 115200, psNone, sb1, 0, 1},  {tmRTU, 1200, psOdd, sb2, 0, 40},  // 12 bits a character
      {tmASCII, 9600, psNone, sb1, 0, 4},  // milliseconds as they are
  };
  for (const auto& C : Cases) {
    TModbusConnection Conn(Loop);
    Conn.SetMinimumSilentInterval(C.Minimum);
    Conn.SetTransmissionMode(C.Mode);
    // Used for the standard speeds too, so that the table can hold plain numbers.
    Conn.SetCustomBaudRate(C.Baud);
    Conn.SetParity(C.Parity);
    Conn.SetStopBits(C.Stop);
    EXPECT_EQ(Conn.RealSilentInterval(), C.Expected) << C.Baud << " baud";
  }
  TModbusConnection Defaults(Loop);
  EXPECT_EQ(Defaults.RealSilentInterval(), 50u);
  EXPECT_EQ(Defaults.BaudRate(), br19200);
  EXPECT_EQ(Defaults.Parity(), psEven);
  EXPECT_EQ(Defaults.TurnaroundDelay(), 100u);
  EXPECT_EQ(Defaults.TransactionBufferCapacity(), 256);
}

// ---------------------------------------------------------------- server and monitor modes

namespace {
// Answers function 6 with its echo; counts what it was offered.
class TEchoServer : public TModbusServer {
 public:
  int Offered = 0;
  void ProcessTransaction(TModbusTransaction& T) override {
    // Counted before the address is looked at, so broadcasts are included.
    ++Offered;
    auto& Q = T.QueryBuffer();
    // Returns with the reply buffer untouched, which leaves nothing to send for a broadcast.
    if (T.Info.Address == 0) return;
    auto& R = T.ReplyBuffer();
    // Copies the query without its two check bytes, 6 of 8 for function 6, and the next call
    // appends a new check to the reply.
    R.PutBlock(Q.StartPtr(), Q.Size() - 2);
    Connection()->EmitErrorCheck(R);
  }
};
}  // namespace

TEST_F(ConnectionTest, ServerModeAnswersItsOwnAddressOnly) {
  TEchoServer Server;
  Server.SetConnection(Conn.get());
  Conn->SetConnectionMode(cmServer);
  int Discarded = 0;
  Conn->OnInvalidFrameDiscard = [&](TModbusConnection&) { ++Discarded; };
  // Without a script the peer answers nothing by itself; it records what the server sends, so
  // Requests holds the replies here.
  StartPeer(nullptr);
  Conn->Open();
  const TBytes Write = WithCrc({0x01, 0x06, 0x00, 0x10, 0x00, 0x2A});
  Peer->Send(WithCrc({0x00, 0x06, 0x00, 0x10, 0x00, 0x2A}));  // broadcast: offered, never answered
  Loop.RunUntil([&] { return Server.Offered == 1; }, 2000ms);
  Peer->Send(WithCrc({0x05, 0x06, 0x00, 0x10, 0x00, 0x2A}));  // another server's
  // The pause lets the frame for server 5 end by silence. Sent right behind it, the next frame
  // would be read as part of the same one.
  Loop.RunUntil([] { return false; }, 150ms);
  Peer->Send(Write);
  ASSERT_TRUE(Loop.RunUntil([&] { return Peer->RequestCount() == 1; }, 2000ms));
  EXPECT_EQ(Peer->Requests()[0], Write);
  // The broadcast and the frame for address 1; the one for address 5 never reached the server
  // object.
  EXPECT_EQ(Server.Offered, 2);
  Peer->Send({0x01, 0x06, 0x00});  // garbage
  EXPECT_TRUE(Loop.RunUntil([&] { return Discarded > 0; }, 2000ms));
  Conn->Close();  // a server loop in its read stops at once
  // Server is a local and Conn lives until TearDown, so it has to be detached before it goes out
  // of scope.
  Server.SetConnection(nullptr);
}

TEST_F(ConnectionTest, MonitorModeHandsOverCapturedFrames) {
  Conn->SetConnectionMode(cmMonitor);
  std::vector<std::tuple<int, int, TFrameData>> Captured;
  Conn->OnInspectCapturedFrame = [&](TModbusConnection&, std::uint8_t A, std::uint8_t C,
                                     const TFrameData& D) { Captured.emplace_back(A, C, D); };
  StartPeer(nullptr);
  Conn->Open();
  Peer->Send(ReadReply);
  ASSERT_TRUE(Loop.RunUntil([&] { return !Captured.empty(); }, 2000ms));
  // Address and function are passed separately, and the data comes without them and without the
  // check: of the 7 bytes sent, the byte count and the two value bytes remain.
  EXPECT_EQ(Captured[0], std::make_tuple(1, 3, TFrameData{0x02, 0x12, 0x34}));
  // Closed while Captured still exists, because the handler writes to it by reference.
  Conn->Close();
}

TEST(ConnectionLifetime, DestroyingAnOpenConnectionDetachesItsClients) {
  loop::TStdEventLoop Loop;
  TPtyPair Pty;
  // Declared outside the block so that it outlives the connection it is registered with.
  TRecordingClient Client;
  {
    TModbusConnection Conn(Loop);
    Conn.SetPort(Pty.SlavePath());
    Client.SetConnection(&Conn);
    Conn.Open();
    // Leaves the worker something to do at the moment the connection is destroyed.
    Conn.WriteSingleRegister(1, 2);
  }
  // The destructor has to clear the client's pointer, which would otherwise refer to a dead
  // object.
  EXPECT_EQ(Client.Connection(), nullptr);
  Loop.RunUntil([] { return false; }, 50ms);  // anything still posted finds no connection
}

TEST_F(ConnectionTest, HandlersMayOpenOrCloseFromTheirOwnEvents) {
  int Closes = 0;
  Conn->OnBeforeClose = [&](TModbusConnection& C) { C.Close(); };  // already under way
  Conn->OnAfterClose = [&](TModbusConnection&) { ++Closes; };
  Conn->OnBeforeOpen = [&](TModbusConnection& C) { C.Open(); };
  Conn->OnAfterOpen = [&](TModbusConnection& C) {
    // Closes is 0 during the first Open, so that one ends closed and raises it to 1. The second
    // Open then finds 1 and stays open until the explicit Close makes it 2.
    if (Closes == 0) C.Close();  // a handler may give up at once
  };
  Conn->Open();
  EXPECT_FALSE(Conn->Active());
  // Exactly one: the nested Close from OnBeforeClose must neither recurse nor report a second
  // close.
  EXPECT_EQ(Closes, 1);
  Conn->Open();
  EXPECT_TRUE(Conn->Active());
  Conn->Close();
  EXPECT_EQ(Closes, 2);
}
