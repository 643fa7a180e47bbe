#pragma once

#include <atomic>
#include <chrono>
#include <memory>

#include "modbus/serial_device.h"

namespace sim {

// The simulator's side of the line as a real controller drives it. A query ends at its last
// byte when its size is known (a controller tells the end after three and a half characters
// of silence, 0.3 ms at 115200 baud, far below the millisecond that poll() can wait for);
// after that silence the reply leaves byte by byte at the line speed, each byte handed over
// when its last bit would have arrived, so a client sees it as from a real serial port (and
// one that ends replies by their length can end them at the last byte). Everything else
// goes to the port as it is.
class TPacedDevice : public modbus::TSerialDevice {
 public:
  explicit TPacedDevice(std::unique_ptr<modbus::TSerialDevice> Port);

  bool SetQueueSizes(std::int32_t InputSize, std::int32_t OutputSize) override;
  bool SetTimeouts(const modbus::TPortTimeouts& Timeouts) override;
  bool ApplyLine(const modbus::TLineSettings& Line) override;
  std::size_t Read(std::uint8_t* Buffer, std::size_t Capacity) override;
  std::size_t Write(const std::uint8_t* Data, std::size_t Size) override;
  void Drain() override;
  void Purge(bool Receive, bool Transmit) override;
  void SetRTS(bool Raised) override;
  void SetDTR(bool Raised) override;
  // Also stops a reply half-way: the simulator is closing.
  void Interrupt() override;

 private:
  struct TQueryEnd final : modbus::TFrameEnd {
    bool IsWholeFrame(const std::uint8_t* Data, std::size_t Size) const override;
  };

  std::unique_ptr<modbus::TSerialDevice> FPort;
  const TQueryEnd FQueryEnd;
  std::atomic<std::chrono::nanoseconds::rep> FByteTime{0};
  std::atomic<bool> FInterrupted{false};
};

}  // namespace sim
