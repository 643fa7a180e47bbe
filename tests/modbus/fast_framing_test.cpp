// Completing replies by their length (CompleteFramesByLength) against a scripted peer on a
// pseudo-terminal. The silent interval is made long, so that which rule ended a read shows
// in when it ended: at the reply's last byte, or a whole silent interval after it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/modbus_connection.h"
#include "modbus/reply_length.h"
#include "support/pty_pair.h"
#include "support/recording_client.h"
#include "support/scripted_peer.h"

using namespace modbus;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

using TClock = std::chrono::steady_clock;

constexpr auto Silence = 250ms;

const TBytes ReadQuery = WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x01});
const TBytes ReadReply = WithCrc({0x01, 0x03, 0x02, 0x12, 0x34});
const TBytes SecondQuery = WithCrc({0x01, 0x03, 0x00, 0x07, 0x00, 0x01});
const TBytes SecondReply = WithCrc({0x01, 0x03, 0x02, 0x56, 0x78});

TBytes Cut(const TBytes& B, std::size_t From, std::size_t To) {
  return TBytes(B.begin() + static_cast<std::ptrdiff_t>(From),
                B.begin() + static_cast<std::ptrdiff_t>(std::min(To, B.size())));
}
TBytes Join(TBytes A, const TBytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}
// ReadReply with its byte count changed on the way, its CRC still the sender's.
TBytes WithCount(std::uint8_t Count) {
  TBytes R = ReadReply;
  R[2] = Count;
  return R;
}

class FastFramingTest : public testing::Test {
 protected:
  void SetUp() override {
    Conn = std::make_unique<TModbusConnection>(Loop);
    Conn->SetPort(Pty.SlavePath());
    Conn->SetBaudRate(br115200);
    Conn->SetParity(psNone);
    Conn->SetMinimumSilentInterval(static_cast<std::uint32_t>(Silence.count()));
    // After a bad frame the worker waits for the line to stay quiet this long.
    Conn->SetReceiveTimeout(600);
    Conn->SetCompleteFramesByLength(true);
    Client.SetConnection(Conn.get());
    // When each query went out and each read ended, taken on the worker.
    Conn->OnAfterFrameSendAsync = [this](TModbusConnection&) {
      std::lock_guard Lock(Mutex);
      Sent.push_back(TClock::now());
    };
    Conn->OnPreprocessIncomingFrame = [this](TModbusConnection&, std::uint8_t*, std::int32_t,
                                             std::int32_t&) {
      std::lock_guard Lock(Mutex);
      Read.push_back(TClock::now());
    };
  }
  void TearDown() override {
    Peer.reset();
    Client.SetConnection(nullptr);
    Conn.reset();
  }

  void StartPeer(TScript Script) {
    Peer = std::make_unique<TScriptedPeer>(Pty.Master(), std::move(Script));
  }
  void Queue(const TBytes& Frame, bool Custom = false) {
    auto T = std::make_unique<TModbusTransaction>(Conn->TransactionBufferCapacity());
    T->Info.ID = Conn->GetNextUniqueID();
    T->Info.Address = Frame[0];
    T->Custom = Custom;
    T->QueryBuffer().PutBlock(Frame.data(), static_cast<std::int32_t>(Frame.size()));
    Conn->EnqueueTransaction(std::move(T), &Client);
  }
  bool WaitDone(std::size_t Count) {
    return Loop.RunUntil([&] { return Client.Done.size() >= Count; }, 8000ms);
  }
  // From the I-th query written to the end of the last read of its attempt.
  TClock::duration ReadTime(std::size_t I) {
    std::lock_guard Lock(Mutex);
    const auto Next = I + 1 < Sent.size() ? Sent[I + 1] : TClock::time_point::max();
    TClock::time_point End{};
    for (auto R : Read) {
      if (R >= Sent.at(I) && R < Next) End = R;
    }
    return End - Sent.at(I);
  }

  loop::TStdEventLoop Loop;
  TPtyPair Pty;
  std::unique_ptr<TModbusConnection> Conn;
  TRecordingClient Client;
  std::unique_ptr<TScriptedPeer> Peer;
  std::mutex Mutex;
  std::vector<TClock::time_point> Sent, Read;
};

struct TPiecesCase {
  const char* Name;
  std::vector<TChunk> Pieces;  // the answer to the first query
  TServerReply Reply;
  bool EndsAtTheLastByte;  // else a silent interval after it
  bool Custom = false;
  bool Echo = false;
};
// Test names show the case's name, not a dump of its bytes.
void PrintTo(const TPiecesCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class FastFramingPieces : public FastFramingTest,
                          public testing::WithParamInterface<TPiecesCase> {};

TEST_P(FastFramingPieces, EndTheReadAsTheirLengthAndCheckSay) {
  const auto& C = GetParam();
  Conn->SetEchoQueryBeforeReply(C.Echo);
  StartPeer([&C](const TBytes& Q, int Index) {
    if (Index == 0) return C.Pieces;
    return std::vector<TChunk>{{C.Echo ? Join(Q, SecondReply) : SecondReply}};
  });
  Conn->Open();
  Queue(ReadQuery, C.Custom);
  // The next query's reply shows that nothing of the first was left on the line.
  Queue(SecondQuery);
  ASSERT_TRUE(WaitDone(2));
  EXPECT_EQ(Client.Done[0].Info.Reply, C.Reply);
  EXPECT_EQ(Client.Done[1].Info.Reply, srNormalReply);
  EXPECT_EQ(Client.Done[1].Reply, SecondReply);

  TClock::duration Gaps{};
  for (const auto& P : C.Pieces) Gaps += P.Delay;
  if (C.EndsAtTheLastByte) {
    EXPECT_LT(ReadTime(0), Gaps + Silence) << "the read waited for the silence";
  } else {
    EXPECT_GE(ReadTime(0), Gaps + Silence) << "the read ended before the silence";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FastFramingPieces,
    testing::Values(
        TPiecesCase{
            "PiecesWithShortGaps",
            {{Cut(ReadReply, 0, 1)}, {Cut(ReadReply, 1, 3), 40ms}, {Cut(ReadReply, 3, 7), 40ms}},
            srNormalReply,
            true},
        TPiecesCase{
            "ExceptionReplyAtFiveBytes", {{WithCrc({0x01, 0x83, 0x02})}}, srExceptionReply, true},
        TPiecesCase{"AnotherFunctionsReply",
                    {{WithCrc({0x01, 0x06, 0x00, 0x01, 0x00, 0x02})}},
                    srUnmatchedReply,
                    true},
        TPiecesCase{"EchoThenReplyInOnePiece",
                    {{Join(ReadQuery, ReadReply)}},
                    srNormalReply,
                    true,
                    false,
                    true},
        TPiecesCase{"EchoThenReplyApart",
                    {{ReadQuery}, {ReadReply, 40ms}},
                    srNormalReply,
                    true,
                    false,
                    true},
        // Doubt falls back to the silence and decides nothing by itself.
        TPiecesCase{"ExtraBytesAfterTheReply", {{Join(ReadReply, {0x55})}}, srInvalidFrame, false},
        // Split where the corrupted count says the reply ends.
        TPiecesCase{"ByteCountCorruptedDown",
                    {{Cut(WithCount(0x00), 0, 5)}, {Cut(WithCount(0x00), 5, 7), 40ms}},
                    srInvalidFrame,
                    false},
        TPiecesCase{"ByteCountCorruptedUp", {{WithCount(0x04)}}, srInvalidFrame, false},
        TPiecesCase{
            "BadCheck", {{Join(Cut(ReadReply, 0, 5), {0x00, 0x00})}}, srInvalidFrame, false},
        TPiecesCase{"CustomTransaction", {{ReadReply}}, srNormalReply, false, true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(FastFramingTest, OffReadsUntilTheSilenceAsBefore) {
  Conn->SetCompleteFramesByLength(false);
  StartPeer([](const TBytes&, int) {
    return std::vector<TChunk>{{Cut(ReadReply, 0, 3)}, {Cut(ReadReply, 3, 7), 40ms}};
  });
  Conn->Open();
  Queue(ReadQuery);
  ASSERT_TRUE(WaitDone(1));
  EXPECT_EQ(Client.Done[0].Info.Reply, srNormalReply);
  EXPECT_GE(ReadTime(0), 40ms + Silence);
}

TEST_F(FastFramingTest, ChangeWhileATransactionRunsAppliesFromTheNextOne) {
  Conn->SetCompleteFramesByLength(false);
  StartPeer([](const TBytes& Q, int) {
    return std::vector<TChunk>{{Q == ReadQuery ? ReadReply : SecondReply, 60ms}};
  });
  Conn->Open();
  Queue(ReadQuery);
  Queue(SecondQuery);
  ASSERT_TRUE(Loop.RunUntil([&] { return Peer->RequestCount() >= 1; }, 5000ms));
  Conn->SetCompleteFramesByLength(true);  // the first reply is still on its way
  ASSERT_TRUE(WaitDone(2));
  EXPECT_EQ(Client.Done[0].Reply, ReadReply);
  EXPECT_EQ(Client.Done[1].Reply, SecondReply);
  EXPECT_GE(ReadTime(0), 60ms + Silence);
  EXPECT_LT(ReadTime(1), 60ms + Silence);
}

// The sizes the function codes announce, for replies a libmodbus server or a controller
// sends; the length table is proven on the wire by the interop tests, these are the cases
// no peer sends on purpose.
TEST(ReplyLength, UntoldAndEchoingFunctions) {
  const TBytes MaskQuery = WithCrc({0x01, 0x16, 0x00, 0x04, 0x00, 0xF2, 0x00, 0x25});
  const TBytes FileWriteQuery = WithCrc({0x01, 0x15, 0x0D, 0x06, 0x00, 0x04, 0x00, 0x07, 0x00, 0x03,
                                         0x06, 0xAF, 0x04, 0xBE, 0x10, 0x0D});
  struct TCase {
    TBytes Query, ReplyStart;
    std::int32_t Size;
  };
  const TCase Cases[] = {
      {ReadQuery, {0x01}, ReplySizeUnknownYet},
      {ReadQuery, {0x01, 0x03}, ReplySizeUnknownYet},  // the byte count is still to come
      {ReadQuery, {0x01, 0x03, 0xFA}, 255},
      {ReadQuery, {0x01, 0x80}, ReplySizeUntold},  // 0x80 is no exception
      {ReadQuery, {0x01, 0x81}, 5},
      {ReadQuery, {0x01, 0xFF}, 5},
      {ReadQuery, {0x01, 0x41}, ReplySizeUntold},  // a function nobody here knows
      {MaskQuery, {0x01, 0x16}, static_cast<std::int32_t>(MaskQuery.size())},
      {FileWriteQuery, {0x01, 0x15}, static_cast<std::int32_t>(FileWriteQuery.size())},
      // Repeats a query, but not this one: nothing to go by.
      {ReadQuery, {0x01, 0x16}, ReplySizeUntold},
      {ReadQuery, {0x01, 0x15}, ReplySizeUntold},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(ExpectedReplySize(C.Query.data(), static_cast<std::int32_t>(C.Query.size()),
                                C.ReplyStart.data(), C.ReplyStart.size()),
              C.Size)
        << "function " << int(C.ReplyStart.size() > 1 ? C.ReplyStart[1] : 0);
  }
}

}  // namespace
