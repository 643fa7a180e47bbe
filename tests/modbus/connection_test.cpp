// The connection and its worker over real pseudo-terminals, with a scripted peer on the
// other end.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/modbus_connection.h"
#include "modbus/modbus_error.h"
#include "modbus/posix_serial_device.h"
#include "support/pty_pair.h"
#include "support/recording_client.h"
#include "support/scripted_peer.h"

using namespace modbus;
using namespace testsupport;
using namespace std::chrono_literals;

namespace {

const TBytes ReadQuery = WithCrc({0x01, 0x03, 0x00, 0x00, 0x00, 0x01});
const TBytes ReadReply = WithCrc({0x01, 0x03, 0x02, 0x12, 0x34});

// A connection on the slave side of a pty pair, in client mode, with short time-outs so
// that silence costs little.
class ConnectionTest : public testing::Test {
 protected:
  void SetUp() override {
    Conn = std::make_unique<TModbusConnection>(Loop);
    Conn->SetPort(Pty.SlavePath());
    Conn->SetBaudRate(br115200);
    Conn->SetParity(psNone);
    Conn->SetReceiveTimeout(150);
    Conn->SetTurnaroundDelay(30);
    Client.SetConnection(Conn.get());
    Conn->OnFrameSend = [this](TModbusConnection&, const TFrameData& D) { Log.push_back("send " + Hex(D)); };
    Conn->OnFrameReceive = [this](TModbusConnection&, const TFrameData& D) { Log.push_back("recv " + Hex(D)); };
    Client.OnDone = [this](const TRecordingClient::TDone& D) {
      Log.push_back("done " + std::to_string(D.Info.Reply));
    };
  }

  void TearDown() override {
    Peer.reset();
    Client.SetConnection(nullptr);
    Conn.reset();
  }

  static std::string Hex(const TFrameData& D) {
    std::string S;
    char B[4];
    for (auto X : D) {
      std::snprintf(B, sizeof B, "%02X", X);
      S += B;
    }
    return S;
  }

  void StartPeer(TScript Script) { Peer = std::make_unique<TScriptedPeer>(Pty.Master(), std::move(Script)); }

  // Queues Frame (a complete query with its check) as a transaction of Client.
  std::uint32_t Queue(const TBytes& Frame, bool Custom = false, bool Promiscuous = false) {
    auto T = std::make_unique<TModbusTransaction>(Conn->TransactionBufferCapacity());
    T->Info.ID = Conn->GetNextUniqueID();
    T->Info.Address = Frame[0];
    T->Custom = Custom;
    T->Promiscuous = Promiscuous;
    T->QueryBuffer().PutBlock(Frame.data(), static_cast<std::int32_t>(Frame.size()));
    const auto ID = T->Info.ID;
    Conn->EnqueueTransaction(std::move(T), &Client);
    return ID;
  }

  bool WaitDone(std::size_t Count, std::chrono::milliseconds Limit = 3000ms) {
    return Loop.RunUntil([&] { return Client.Done.size() >= Count; }, Limit);
  }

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
  Loop.ProcessEvents();
  EXPECT_EQ(Client.Done[0].Info.Reply, srNormalReply);
  EXPECT_EQ(Client.Done[0].Info.Retries, 1u);
  EXPECT_EQ(Client.Done[0].Reply, ReadReply);
  EXPECT_EQ(Log, (std::vector<std::string>{"send " + Hex(ReadQuery), "recv " + Hex(ReadReply), "done 5"}));
}
