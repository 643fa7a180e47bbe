// The worker's sound behaviour where the line misbehaves or the connection is closed under
// it: late replies, closing with reads and writes in flight, work posted by a worker that
// belongs to a port closed since, and handlers assigned while the worker runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/modbus_connection.h"
#include "support/pty_pair.h"
#include "support/recording_client.h"
#include "support/scripted_peer.h"

using namespace modbus;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

// A read of one holding register; the reply carries Start + 0x100, so a reply taken for
// the wrong query shows at once.
TBytes ReadQueryOf(std::uint8_t Start) {
  return WithCrc({0x01, 0x03, 0x00, Start, 0x00, 0x01});
}
TBytes ReplyTo(const TBytes& Query) {
  return WithCrc({0x01, 0x03, 0x02, 0x01, Query.at(3)});
}

// Closes C on another thread and gives it Limit to return. A Close that hangs would hang
// the whole test program, so that ends it with a message instead.
void CloseWithin(TModbusConnection& C, std::chrono::milliseconds Limit) {
  auto Done = std::async(std::launch::async, [&C] { C.Close(); });
  if (Done.wait_for(Limit) != std::future_status::ready) {
    std::fprintf(stderr, "Close did not return within %lld ms\n",
                 static_cast<long long>(Limit.count()));
    std::_Exit(1);
  }
}

class WorkerTest : public testing::Test {
 protected:
  void SetUp() override {
    Conn = std::make_unique<TModbusConnection>(Loop);
    Conn->SetPort(Pty.SlavePath());
    Conn->SetBaudRate(br115200);
    Conn->SetParity(psNone);
    Conn->SetMinimumSilentInterval(10);
    Client.SetConnection(Conn.get());
  }
  void TearDown() override {
    Peer.reset();
    Client.SetConnection(nullptr);
    Conn.reset();
  }

  void StartPeer(TScript Script) {
    Peer = std::make_unique<TScriptedPeer>(Pty.Master(), std::move(Script));
  }
  void Queue(const TBytes& Frame) {
    auto T = std::make_unique<TModbusTransaction>(Conn->TransactionBufferCapacity());
    T->Info.ID = Conn->GetNextUniqueID();
    T->Info.Address = Frame[0];
    T->QueryBuffer().PutBlock(Frame.data(), static_cast<std::int32_t>(Frame.size()));
    Conn->EnqueueTransaction(std::move(T), &Client);
  }
  bool WaitDone(std::size_t Count, std::chrono::milliseconds Limit = 5000ms) {
    return Loop.RunUntil([&] { return Client.Done.size() >= Count; }, Limit);
  }
  bool WaitRequests(std::size_t Count) {
    return Loop.RunUntil([&] { return Peer->RequestCount() >= Count; }, 5000ms);
  }

  loop::TStdEventLoop Loop;
  TPtyPair Pty;
  std::unique_ptr<TModbusConnection> Conn;
  TRecordingClient Client;
  std::unique_ptr<TScriptedPeer> Peer;
};

}  // namespace

// ---------------------------------------------------------------- late replies

TEST_F(WorkerTest, ReplyLaterThanTheTimeoutIsNeverTakenForAnotherQuery) {
  Conn->SetReceiveTimeout(200);
  Conn->SetMaxRetries(2);
  StartPeer([](const TBytes& Q, int) { return std::vector<TChunk>{{ReplyTo(Q), 260ms}}; });
  Conn->Open();
  const std::vector<TBytes> Queries = {ReadQueryOf(0x11), ReadQueryOf(0x22), ReadQueryOf(0x33)};
  for (const auto& Q : Queries) Queue(Q);
  ASSERT_TRUE(WaitDone(Queries.size(), 10000ms));
  for (std::size_t I = 0; I < Queries.size(); ++I) {
    const auto& D = Client.Done[I];
    // Late is late: whatever a completion says, it never carries another query's values.
    if (D.Info.Reply == srNormalReply) {
      EXPECT_EQ(D.Reply, ReplyTo(Queries[I])) << I;
    }
    EXPECT_EQ(D.Info.Reply, srNone) << I;
  }
}

TEST_F(WorkerTest, LineIsQuietAgainBeforeTheNextQueryAfterABadFrame) {
  // The first reply breaks off, and its tail comes a little later than the silence that ended
  // the read: the tail must not become the start of the next reply.
  Conn->SetReceiveTimeout(300);
  StartPeer([](const TBytes& Q, int Index) {
    const TBytes Reply = ReplyTo(Q);
    if (Index > 0) return std::vector<TChunk>{{Reply}};
    return std::vector<TChunk>{{TBytes(Reply.begin(), Reply.begin() + 3)},
                               {TBytes(Reply.begin() + 3, Reply.end()), 80ms}};
  });
  Conn->Open();
  Queue(ReadQueryOf(0x11));
  Queue(ReadQueryOf(0x22));
  ASSERT_TRUE(WaitDone(2));
  EXPECT_EQ(Client.Done[0].Info.Reply, srInvalidFrame);
  EXPECT_EQ(Client.Done[1].Info.Reply, srNormalReply);
  EXPECT_EQ(Client.Done[1].Reply, ReplyTo(ReadQueryOf(0x22)));
}

// ---------------------------------------------------------------- closing

struct TCloseCase {
  const char* Name;
  std::uint32_t ReceiveTimeout;  // when the read starts
  std::uint32_t MaxRetries;
  std::uint32_t TimeoutAtClose;  // set while the read is in flight
};
// Test names show the case's name, not a dump of its bytes.
void PrintTo(const TCloseCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class WorkerClose : public WorkerTest, public testing::WithParamInterface<TCloseCase> {};

TEST_P(WorkerClose, ReturnsAtOnceWithAReadInFlight) {
  const auto& C = GetParam();
  Conn->SetReceiveTimeout(C.ReceiveTimeout);
  Conn->SetMaxRetries(C.MaxRetries);
  StartPeer([](const TBytes&, int) { return std::vector<TChunk>{}; });
  Conn->Open();
  Queue(ReadQueryOf(1));
  Queue(ReadQueryOf(2));
  ASSERT_TRUE(WaitRequests(1));
  Conn->SetReceiveTimeout(C.TimeoutAtClose);
  CloseWithin(*Conn, 5000ms);
  EXPECT_FALSE(Conn->Active());
  Loop.RunUntil([] { return false; }, 100ms);
  EXPECT_TRUE(Client.Done.empty()) << "a read abandoned by closing has no completion";
  EXPECT_EQ(Peer->RequestCount(), 1u) << "nothing is sent once closing began";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WorkerClose,
    testing::Values(
        // Woken, the read must not be followed by a retry that waits without limit.
        TCloseCase{"NoTimeoutWithRetries", 0, 2, 0},
        // The read began without a limit; the setting at the moment of closing is no guide.
        TCloseCase{"NoTimeoutWhenTheReadBegan", 0, 1, 1000},
        // The window's thread is the one waiting: a scan closing silent ports must not
        // freeze for their receive time-outs.
        TCloseCase{"LongTimeout", 60000, 1, 60000}),
    [](const auto& Info) { return std::string(Info.param.Name); });

namespace {

// A port whose writes take a while and whose reads answer every query at once. Closing
// releases a write only when the test says so; the first write can also fail outright.
class TSlowPort : public TSerialDevice {
 public:
  struct TState {
    std::mutex Mutex;
    std::condition_variable Cv;
    int Writes = 0;
    int WritesFinished = 0;
    bool HoldWrites = false;  // from the second write on, until Release
    bool Released = false;
    bool FailFirstWrite = false;
    void Release() {
      std::lock_guard Lock(Mutex);
      Released = true;
      Cv.notify_all();
    }
  };
  explicit TSlowPort(std::shared_ptr<TState> S) : FState(std::move(S)) {}

  bool SetQueueSizes(std::int32_t, std::int32_t) override { return true; }
  bool SetTimeouts(const TPortTimeouts&) override { return true; }
  bool ApplyLine(const TLineSettings&) override { return true; }
  std::size_t Read(std::uint8_t* Buffer, std::size_t Capacity) override {
    if (FAnswer.empty()) return 0;
    const std::size_t N = std::min(Capacity, FAnswer.size());
    std::copy(FAnswer.begin(), FAnswer.begin() + static_cast<std::ptrdiff_t>(N), Buffer);
    FAnswer.clear();
    return N;
  }
  std::size_t Write(const std::uint8_t* Data, std::size_t Size) override {
    std::unique_lock Lock(FState->Mutex);
    const int Index = FState->Writes++;
    FState->Cv.notify_all();
    if (Index == 0 && FState->FailFirstWrite) {
      throw std::system_error(EIO, std::generic_category(), "port gone");
    }
    if (Index > 0 && FState->HoldWrites) {
      FState->Cv.wait_for(Lock, 5s, [&] { return FState->Released; });
    }
    ++FState->WritesFinished;
    FAnswer = ReplyTo(TBytes(Data, Data + Size));
    return Size;
  }
  void Drain() override {}
  void Purge(bool, bool) override {}
  void SetRTS(bool) override {}
  void SetDTR(bool) override {}
  void Interrupt() override {}

 private:
  std::shared_ptr<TState> FState;
  TBytes FAnswer;  // the worker thread alone touches it
};

}  // namespace

class WorkerReopen : public WorkerTest {
 protected:
  void SetUp() override {
    WorkerTest::SetUp();
    Conn->DeviceFactory = [this](const std::string&, std::string*) {
      return std::make_unique<TSlowPort>(Port);
    };
    Conn->OnFatalThreadException = [this](TModbusConnection&, const std::exception&) { ++Fatal; };
  }
  bool WaitWrites(int Count) {
    std::unique_lock Lock(Port->Mutex);
    return Port->Cv.wait_for(Lock, 5s, [&] { return Port->Writes >= Count; });
  }

  std::shared_ptr<TSlowPort::TState> Port = std::make_shared<TSlowPort::TState>();
  int Fatal = 0;
};

TEST_F(WorkerReopen, WriteInFlightRunsToItsEndOnClose) {
  Port->HoldWrites = true;
  Conn->Open();
  Queue(ReadQueryOf(1));
  Queue(ReadQueryOf(2));
  ASSERT_TRUE(WaitWrites(2));
  std::thread Releaser([this] {
    std::this_thread::sleep_for(100ms);
    Port->Release();
  });
  Conn->Close();
  Releaser.join();
  std::lock_guard Lock(Port->Mutex);
  EXPECT_EQ(Port->WritesFinished, 2) << "Close waited for the write";
}

TEST_F(WorkerReopen, CompletionPostedBeforeCloseDoesNotReachTheReopenedConnection) {
  Port->HoldWrites = true;
  Conn->Open();
  Queue(ReadQueryOf(1));
  Queue(ReadQueryOf(2));
  // The worker posts the first completion before it takes the second query, and the loop
  // has not run since: that completion is waiting in the loop's queue.
  ASSERT_TRUE(WaitWrites(2));
  Port->Release();
  Conn->Close();
  Conn->Open();
  Loop.RunUntil([] { return false; }, 100ms);
  EXPECT_TRUE(Client.Done.empty()) << "a completion of the port closed before";
  Queue(ReadQueryOf(3));
  ASSERT_TRUE(WaitDone(1));
  EXPECT_EQ(Client.Done[0].Reply, ReplyTo(ReadQueryOf(3)));
}

TEST_F(WorkerReopen, FatalErrorPostedBeforeCloseDoesNotCloseTheReopenedConnection) {
  Port->FailFirstWrite = true;
  Conn->Open();
  Queue(ReadQueryOf(1));
  ASSERT_TRUE(WaitWrites(1));
  Conn->Close();  // the worker has ended by now, its error posted
  Conn->Open();
  Loop.RunUntil([] { return false; }, 100ms);
  EXPECT_TRUE(Conn->Active());
  EXPECT_EQ(Fatal, 0);
}

// ---------------------------------------------------------------- handlers

TEST_F(WorkerTest, WorkerEventsKeepTheHandlersOfTheirOpening) {
  std::atomic<int> OldCalls{0}, NewCalls{0};
  auto Count = [](std::atomic<int>& N) { return [&N](TModbusConnection&) { ++N; }; };
  auto CountPreprocess = [](std::atomic<int>& N) {
    return [&N](TModbusConnection&, std::uint8_t*, std::int32_t, std::int32_t&) { ++N; };
  };
  Conn->SetReceiveTimeout(500);
  Conn->OnBeforeFrameSendAsync = Count(OldCalls);
  Conn->OnAfterFrameSendAsync = Count(OldCalls);
  Conn->OnPreprocessIncomingFrame = CountPreprocess(OldCalls);
  StartPeer([](const TBytes& Q, int) { return std::vector<TChunk>{{ReplyTo(Q), 20ms}}; });
  Conn->Open();
  for (std::uint8_t I = 0; I < 4; ++I) Queue(ReadQueryOf(I));
  ASSERT_TRUE(WaitDone(1));
  // Assigned while the worker is busy with the next queries.
  Conn->OnBeforeFrameSendAsync = Count(NewCalls);
  Conn->OnAfterFrameSendAsync = Count(NewCalls);
  Conn->OnPreprocessIncomingFrame = CountPreprocess(NewCalls);
  ASSERT_TRUE(WaitDone(4));
  EXPECT_EQ(OldCalls, 4 * 3);
  EXPECT_EQ(NewCalls, 0);

  Conn->Close();
  Conn->Open();
  Queue(ReadQueryOf(5));
  ASSERT_TRUE(WaitDone(5));
  EXPECT_EQ(NewCalls, 3) << "taken at the next opening";
}
