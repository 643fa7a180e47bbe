#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

using TBytes = std::vector<std::uint8_t>;

// What the peer does with one received frame: chunks to write back, each after its delay.
struct TChunk {
  TBytes Bytes;
  std::chrono::milliseconds Delay{0};
};
using TScript = std::function<std::vector<TChunk>(const TBytes& Request, int Index)>;

// A peer on the master side of a pseudo-terminal. It cuts what it receives into frames at
// a short silence, records them, and answers each with what the script says.
class TScriptedPeer {
 public:
  TScriptedPeer(int Fd, TScript Script,
                std::chrono::milliseconds Gap = std::chrono::milliseconds(15));
  ~TScriptedPeer();

  std::vector<TBytes> Requests() const;
  std::size_t RequestCount() const;
  // Writes bytes unasked (for server and monitor tests).
  void Send(const TBytes& Bytes);

 private:
  void Run();

  int FFd;
  TScript FScript;
  std::chrono::milliseconds FGap;
  mutable std::mutex FMutex;
  std::vector<TBytes> FRequests;
  std::atomic<bool> FStop{false};
  std::thread FThread;
};

// Appends the CRC-16 (low byte first) to a frame body.
TBytes WithCrc(TBytes Body);
// Bytes read in one go, as the frames they are when they are nothing but whole frames.
std::vector<TBytes> SplitQueries(const TBytes& Bytes);

}  // namespace testsupport
