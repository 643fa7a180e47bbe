#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/modbus_client.h"
#include "modbus/modbus_connection.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace simtest {

// A torvan-sim process started for one test: it is ready when its PORT line has come.
class TSimRun {
 public:
  // Throws std::runtime_error when the simulator does not announce its port in time.
  explicit TSimRun(const std::vector<std::string>& Args);
  // Stops the simulator; a test fails when it does not end cleanly on SIGTERM (a crash, or
  // a sanitizer's report in a sanitized build).
  ~TSimRun();

  const std::string& Port() const { return FPort; }
  // Kills the simulator at once (SIGKILL), as a pulled cable or a crashed controller ends a
  // link; its end is then no failure of the test.
  void Kill();
  testsupport::TChildProcess& Process() { return FProcess; }

 private:
  testsupport::TChildProcess FProcess;
  std::string FPort;
  bool FKilled = false;
};

struct TResult {
  modbus::TServerReply Reply = modbus::srNone;
  std::uint8_t ExceptionCode = 0;
  modbus::TRegValues Values;
};

// Our own client on the simulator's port, each request waited for with a bounded wait.
class TLink {
 public:
  explicit TLink(const std::string& Port, std::uint32_t Baud = 115200,
                 std::uint32_t TimeoutMs = 1000);
  ~TLink();

  TResult Read(std::uint16_t Start, std::uint16_t Count);
  TResult ReadInput(std::uint16_t Start, std::uint16_t Count);
  TResult Write(std::uint16_t Start, const modbus::TRegValues& Values);
  TResult WriteSingle(std::uint16_t Register, std::uint16_t Value);
  // Reads until Done holds for a normal reply, or Limit has passed; returns the last reply.
  TResult ReadUntil(std::uint16_t Start, std::uint16_t Count,
                    const std::function<bool(const modbus::TRegValues&)>& Done,
                    std::chrono::milliseconds Limit);

  // Bytes of the last frame received.
  const modbus::TFrameData& LastFrame() const { return FLastFrame; }

 private:
  TResult Wait();

  loop::TStdEventLoop FLoop;
  modbus::TModbusConnection FConnection{FLoop};
  modbus::TModbusClient FClient;
  bool FDone = false;
  TResult FResult;
  modbus::TFrameData FLastFrame;
};

using testsupport::TTempFolder;

std::string ReadFile(const std::string& Path);

}  // namespace simtest
