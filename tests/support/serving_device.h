#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "modbus/serial_device.h"

namespace testsupport {

// A serial line whose far end answers each frame the worker writes at once: Peer.Serve(Data,
// Size) gives the reply the next read returns (empty: silence). Fakes of the controller and
// of the meter put their registers behind it.
template <typename TPeer>
class TServingDevice : public modbus::TSerialDevice {
 public:
  explicit TServingDevice(std::shared_ptr<TPeer> Peer) : FPeer(std::move(Peer)) {}
  bool SetQueueSizes(std::int32_t, std::int32_t) override { return true; }
  bool SetTimeouts(const modbus::TPortTimeouts&) override { return true; }
  bool ApplyLine(const modbus::TLineSettings&) override { return true; }
  std::size_t Read(std::uint8_t* Buffer, std::size_t Capacity) override {
    const std::size_t N = std::min(Capacity, FReply.size());
    if (N > 0) std::memcpy(Buffer, FReply.data(), N);
    FReply.clear();
    return N;
  }
  std::size_t Write(const std::uint8_t* Data, std::size_t Size) override {
    FReply = FPeer->Serve(Data, Size);
    return Size;
  }
  void Drain() override {}
  void Purge(bool, bool) override {}
  void SetRTS(bool) override {}
  void SetDTR(bool) override {}
  void Interrupt() override {}

 private:
  std::shared_ptr<TPeer> FPeer;
  std::vector<std::uint8_t> FReply;  // the worker thread alone touches it
};

}  // namespace testsupport
