#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "modbus/serial_device.h"

namespace paramstest {

// A controller behind a fake serial line: it answers reads, single and multiple-register writes
// from a register array, name blocks from their texts (chosen by the start register, as the
// controller does), and can be told to stay silent or refuse particular requests. The test
// keeps the state; the connection owns the device, which only points at it.
class TFakeController {
 public:
  enum class TFault { Silent, Exception };
  struct TQuery {
    std::uint8_t Function;
    std::uint16_t Start, Count;
    std::vector<std::uint16_t> Values;  // what a write carried
  };

  void Set(std::uint16_t Start, const std::vector<std::uint16_t>& Values);
  std::uint16_t Get(std::uint16_t Register) const;
  // The bytes of a name block: Latin-1 text, then a zero byte unless it fills the block.
  void SetText(std::uint16_t Start, const std::string& Latin1);
  // What a read starting at Start answers, whatever the registers around it hold (log
  // records overlap in register numbers: the controller answers by the start register).
  void SetReply(std::uint16_t Start, const std::vector<std::uint16_t>& Values);
  // The next Times requests of Function at Start get the fault (-1: all of them).
  void Fail(std::uint8_t Function, std::uint16_t Start, TFault Fault, int Times = -1);

  std::vector<TQuery> Queries() const;
  std::size_t QueryCount() const;

  // Builds the reply bytes for one received frame (empty: stay silent).
  std::vector<std::uint8_t> Serve(const std::uint8_t* Frame, std::size_t Size);

 private:
  struct TRule {
    std::uint8_t Function;
    std::uint16_t Start;
    TFault Fault;
    int Times;
  };
  mutable std::mutex FMutex;
  std::vector<std::uint16_t> FRegisters = std::vector<std::uint16_t>(65536, 0);
  std::map<std::uint16_t, std::string> FTexts;
  std::map<std::uint16_t, std::vector<std::uint16_t>> FReplies;
  std::vector<TRule> FRules;
  std::vector<TQuery> FQueries;
};

// The serial device the connection gets for the controller's port.
std::unique_ptr<modbus::TSerialDevice> MakeDevice(std::shared_ptr<TFakeController> Controller);

}  // namespace paramstest
