#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/modbus_client.h"
#include "modbus/modbus_connection.h"
#include "support/client_event_log.h"
#include "support/pty_pair.h"
#include "support/scripted_peer.h"

namespace clienttest {

using namespace std::chrono_literals;

// A client for server 1 on an open RTU connection (115200 8N1) over a pseudo-terminal pair,
// with its events written down. The peer on the other end answers as the test says.
class ClientTest : public testing::Test {
 protected:
  void SetUp() override {
    Conn = std::make_unique<modbus::TModbusConnection>(Loop);
    Conn->SetPort(Pty.SlavePath());
    Conn->SetBaudRate(modbus::br115200);
    Conn->SetParity(modbus::psNone);
    Conn->SetMinimumSilentInterval(10);
    // Long enough that a peer thread slowed down by a busy machine still answers in time.
    Conn->SetReceiveTimeout(300);
    Client = std::make_unique<modbus::TModbusClient>();
    Log = std::make_unique<testsupport::TClientEventLog>(*Client);
    Client->SetConnection(Conn.get());
  }

  void TearDown() override {
    Peer.reset();
    Client.reset();
    Conn.reset();
  }

  void StartPeer(testsupport::TScript Script) {
    Peer = std::make_unique<testsupport::TScriptedPeer>(Pty.Master(), std::move(Script));
  }
  // Answers every request with Body and its CRC.
  void AnswerWith(testsupport::TBytes Body) {
    StartPeer([Body](const testsupport::TBytes&, int) {
      return std::vector<testsupport::TChunk>{{testsupport::WithCrc(Body)}};
    });
  }
  // Answers every request with an exception reply, the quickest way to get a request done.
  void AnswerException(std::uint8_t Code = 1) {
    StartPeer([Code](const testsupport::TBytes& Q, int) {
      const auto Function = static_cast<std::uint8_t>(Q.at(1) | 0x80);
      return std::vector<testsupport::TChunk>{{testsupport::WithCrc({Q.at(0), Function, Code})}};
    });
  }
  void StaySilent() {
    StartPeer([](const testsupport::TBytes&, int) { return std::vector<testsupport::TChunk>{}; });
  }

  bool WaitFor(const std::function<bool()>& Done, std::chrono::milliseconds Limit = 5000ms) {
    return Loop.RunUntil(Done, Limit);
  }
  bool WaitProcessed(std::size_t Count) {
    return WaitFor([&] { return Log->Processed.size() >= Count; });
  }
  std::vector<testsupport::TBytes> Requests() const {
    return Peer ? Peer->Requests() : std::vector<testsupport::TBytes>{};
  }

  loop::TStdEventLoop Loop;
  testsupport::TPtyPair Pty;
  std::unique_ptr<modbus::TModbusConnection> Conn;
  std::unique_ptr<modbus::TModbusClient> Client;
  std::unique_ptr<testsupport::TClientEventLog> Log;
  std::unique_ptr<testsupport::TScriptedPeer> Peer;
};

// One request and what becomes of one reply to it.
struct TCompletionCase {
  std::string Name;
  std::function<void(modbus::TModbusClient&)> Request;
  testsupport::TBytes Query;  // what goes on the wire, without the CRC
  testsupport::TBytes Reply;  // the peer's answer without the CRC; empty = silence
  std::string Event;          // the function event, as TClientEventLog writes it
};

inline void PrintTo(const TCompletionCase& C, std::ostream* Os) {
  *Os << C.Name;
}

// The completion table, shared by the wire tests and the reply-robustness sweep.
const std::vector<TCompletionCase>& CompletionCases();

// Expects Fn to raise EModbusError with exactly Text.
void ExpectError(const std::function<void()>& Fn, const std::string& Text);

}  // namespace clienttest
