#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "sim/device.h"
#include "sim/pty_port.h"

namespace sim {

// Faults of the loader, so that a test can stop a sender at a known point of the image.
struct TLoaderFaults {
  // Once this many bytes of the image have arrived, ask for nothing more: the loader hangs.
  std::uint32_t StallAt = 0;
  // Once this many bytes have arrived, ask for every chunk left at once and read nothing
  // more: the sender's chunks pile up on the line until its writes block.
  std::uint32_t FloodAt = 0;
};

// Runs one firmware transfer on the pseudo-terminal's master while the Modbus server is
// closed: its own thread reads and writes the raw byte stream for a TLoader, reports the
// outcome on stderr, writes a good image to Output, waits out the reboot pause, and then
// calls OnFinished (on its thread) so the owner can serve Modbus again.
class TLoaderSession {
 public:
  static constexpr std::chrono::milliseconds RebootPause{1500};

  // ByteTime, when set, paces the line both ways as a real one at that speed: what the sender
  // wrote reaches the loader no sooner than its bytes take on the line, and the loader's
  // requests leave no faster.
  TLoaderSession(TPtyPort& Port, const TFirmwareAnnounce& Announce, std::string Output,
                 std::function<void()> OnFinished, TLoaderFaults Faults = {},
                 std::chrono::nanoseconds ByteTime = {});
  // Stops a transfer still running (at exit) and waits for the thread.
  ~TLoaderSession();
  TLoaderSession(const TLoaderSession&) = delete;
  TLoaderSession& operator=(const TLoaderSession&) = delete;

 private:
  void Run();
  // The faults' end of a transfer: waits, reading nothing, until the session is stopped.
  void Hang(const char* What, std::size_t Arrived);
  bool Send(const std::string& Bytes);
  bool Stopping();

  TPtyPort& FPort;
  TFirmwareAnnounce FAnnounce;
  std::string FOutput;
  std::function<void()> FOnFinished;
  TLoaderFaults FFaults;
  std::chrono::nanoseconds FByteTime;
  std::chrono::steady_clock::time_point FSentUntil;      // our last byte is off the line
  std::chrono::steady_clock::time_point FReceivedUntil;  // their last byte is here
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FStop = false;
  std::thread FThread;
};

}  // namespace sim
