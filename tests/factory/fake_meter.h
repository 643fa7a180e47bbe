#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "modbus/serial_device.h"

namespace factorytest {

// The reference meter behind a fake serial line: input registers 0..99 holding floats as the
// meter sends them, and faults a test asks for by start register.
class TFakeMeter {
 public:
  enum class TFault { Silent, Exception, Short };
  struct TQuery {
    std::uint8_t Function;
    std::uint16_t Start, Count;
  };

  void SetFloat(std::uint16_t Register, float Value);
  // Every read starting at Start gets the fault (Silent with Start 0xFFFF: every read).
  void Fail(std::uint16_t Start, TFault Fault);
  void Heal();
  std::vector<TQuery> Queries() const;

  std::vector<std::uint8_t> Serve(const std::uint8_t* Frame, std::size_t Size);

 private:
  mutable std::mutex FMutex;
  std::vector<std::uint16_t> FRegisters = std::vector<std::uint16_t>(100, 0);
  std::map<std::uint16_t, TFault> FFaults;
  std::vector<TQuery> FQueries;
};

std::unique_ptr<modbus::TSerialDevice> MakeMeterDevice(std::shared_ptr<TFakeMeter> Meter);

}  // namespace factorytest
