/*
 * An in-memory serial port that lets a test play the other end of the line. The test and the
 * device share one wire: bytes passed to Say come out of Read, and whatever goes to Write waits
 * until TakeWrites. The mutex guards both queues and Line, because reads may run on another thread
 * than the test, while Unplugged is atomic and is checked before the lock.
 */
#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "modbus/serial_device.h"

namespace firmwaretest {

// What the firmware port wrote and what the controller says, shared beyond the device's life
// (the port frees the device when it closes).
struct TWire {
  std::mutex Lock;
  std::vector<std::string> Writes;  // one entry per write call
  std::deque<std::string> Incoming;
  std::atomic<bool> Unplugged{false};
  modbus::TLineSettings Line;

  // Taking also empties the list, so a call before an action drops older frames and a call after
  // it sees what was written since.
  std::vector<std::string> TakeWrites() {
    std::lock_guard L(Lock);
    return std::exchange(Writes, {});
  }
  void Say(const std::string& Bytes) {
    std::lock_guard L(Lock);
    Incoming.push_back(Bytes);
  }
};

// A plain serial device on a scripted wire.
class TFakePlainDevice : public modbus::TSerialDevice {
 public:
  explicit TFakePlainDevice(std::shared_ptr<TWire> Wire) : FWire(std::move(Wire)) {}

  bool SetQueueSizes(std::int32_t, std::int32_t) override { return true; }
  bool SetTimeouts(const modbus::TPortTimeouts&) override { return true; }
  bool ApplyLine(const modbus::TLineSettings& L) override {
    std::lock_guard Lock(FWire->Lock);
    FWire->Line = L;
    return true;
  }
  std::size_t Read(std::uint8_t* Buffer, std::size_t Capacity) override {
    if (FWire->Unplugged) throw std::system_error(EIO, std::generic_category(), "read");
    {
      // The inner block releases the lock before the pause below, so Say and TakeWrites need not
      // wait for an idle reader.
      std::lock_guard Lock(FWire->Lock);
      if (!FWire->Incoming.empty()) {
        std::string Next = std::move(FWire->Incoming.front());
        FWire->Incoming.pop_front();
        // One Say feeds one Read and is never joined with the next, so the test chooses where the
        // stream is cut.
        const std::size_t N = std::min(Capacity, Next.size());
        std::memcpy(Buffer, Next.data(), N);
        return N;
      }
    }
    if (!FInterrupted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
  }
  std::size_t Write(const std::uint8_t* Data, std::size_t Size) override {
    if (FWire->Unplugged) throw std::system_error(EIO, std::generic_category(), "write");
    std::lock_guard Lock(FWire->Lock);
    FWire->Writes.emplace_back(reinterpret_cast<const char*>(Data), Size);
    return Size;
  }
  void Drain() override {}
  void Purge(bool, bool) override {}
  void SetRTS(bool) override {}
  void SetDTR(bool) override {}
  void Interrupt() override { FInterrupted = true; }

 private:
  std::shared_ptr<TWire> FWire;
  std::atomic<bool> FInterrupted{false};
};

}  // namespace firmwaretest
