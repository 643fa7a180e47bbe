#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sim/device.h"
#include "sim/pty_port.h"

namespace sim {

// Runs one firmware transfer on the pseudo-terminal's master while the Modbus server is
// closed: its own thread reads and writes the raw byte stream for a TLoader, reports the
// outcome on stderr, writes a good image to Output, waits out the reboot pause, and then
// calls OnFinished (on its thread) so the owner can serve Modbus again.
class TLoaderSession {
 public:
  static constexpr std::chrono::milliseconds RebootPause{1500};

  TLoaderSession(TPtyPort& Port, const TFirmwareAnnounce& Announce, std::string Output,
                 std::function<void()> OnFinished);
  // Stops a transfer still running (at exit) and waits for the thread.
  ~TLoaderSession();
  TLoaderSession(const TLoaderSession&) = delete;
  TLoaderSession& operator=(const TLoaderSession&) = delete;

 private:
  void Run();
  bool Send(const std::string& Bytes);
  bool Stopping();

  TPtyPort& FPort;
  TFirmwareAnnounce FAnnounce;
  std::string FOutput;
  std::function<void()> FOnFinished;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStop = false;
  std::thread FThread;
};

}  // namespace sim
