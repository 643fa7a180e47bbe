#pragma once

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "modbus/serial_device.h"
#include "support/scripted_peer.h"

namespace testsupport {

// A serial device with a controller behind it that answers the identification read at once,
// late, or never. Lets the scan run on the virtual clock without ports.
class TFakeControllerDevice : public modbus::TSerialDevice {
 public:
  enum TMode { Answer, Late, Silent };
  explicit TFakeControllerDevice(TMode Mode, std::vector<std::uint16_t> Words = {})
      : FMode(Mode), FWords(std::move(Words)) {
    FWords.resize(25);
  }

  bool SetQueueSizes(std::int32_t, std::int32_t) override { return true; }
  bool SetTimeouts(const modbus::TPortTimeouts&) override { return true; }
  bool ApplyLine(const modbus::TLineSettings& L) override {
    Speed = L.BaudRate;
    return true;
  }
  std::size_t Read(std::uint8_t* Buffer, std::size_t Capacity) override {
    if (FMode == Silent || !FAsked) return 0;
    if (FMode == Late) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    FAsked = false;
    Flags->Answered = true;
    TBytes Reply = {0x01, 0x03, 50};
    for (auto W : FWords) {
      Reply.push_back(static_cast<std::uint8_t>(W >> 8));
      Reply.push_back(static_cast<std::uint8_t>(W));
    }
    Reply = WithCrc(Reply);
    const std::size_t N = std::min(Capacity, Reply.size());
    std::memcpy(Buffer, Reply.data(), N);
    return N;
  }
  std::size_t Write(const std::uint8_t*, std::size_t Size) override {
    FAsked = true;
    Flags->Asked = true;
    return Size;
  }
  void Drain() override {}
  void Purge(bool, bool) override {}
  void SetRTS(bool) override {}
  void SetDTR(bool) override {}
  void Interrupt() override {}

  std::uint32_t Speed = 0;
  // Kept by tests beyond the device's life (the connection frees it on close).
  struct TFlags {
    std::atomic<bool> Asked{false};     // a query went out
    std::atomic<bool> Answered{false};  // its reply was handed to the worker
  };
  std::shared_ptr<TFlags> Flags = std::make_shared<TFlags>();

 private:
  TMode FMode;
  std::vector<std::uint16_t> FWords;
  bool FAsked = false;  // the worker thread alone reads and writes it
};

}  // namespace testsupport
