#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "sim/register_store.h"

namespace sim {

struct TReadResult {
  TAccess Access = TAccess::IllegalAddress;
  std::vector<std::uint16_t> Values;
};

// What the start frame of the firmware loader announces: the image size and the image's
// last four bytes, which name the model it is built for.
struct TFirmwareAnnounce {
  std::uint32_t Size = 0;
  std::array<std::uint8_t, 4> Model{};
};

struct TWriteResult {
  TAccess Access = TAccess::IllegalAddress;
  // Set when the write was the loader's start frame: the device leaves Modbus for the loader.
  std::optional<TFirmwareAnnounce> Firmware;
};

// A simulated Modbus device as its server front sees it: plain calls, no Modbus framing.
// Reads and writes take the whole request, since what this family answers may depend on
// where a request starts.
class TRegisterDevice {
 public:
  using TMillis = std::chrono::milliseconds;

  virtual ~TRegisterDevice() = default;

  // Whether the device takes this function code at all (else: illegal function).
  virtual bool Accepts(std::uint8_t Function) const = 0;
  // Moves the device's own time on to Now (monotonic).
  virtual void Advance(TMillis Now) = 0;
  // Function 3 (holding) or 4 (input registers).
  virtual TReadResult Read(std::uint8_t Function, std::uint16_t Start, std::uint16_t Count) = 0;
  // Whether a write of Values from Start would be taken, without taking it.
  virtual TAccess CheckWrite(std::uint16_t Start,
                             const std::vector<std::uint16_t>& Values) const = 0;
  virtual TWriteResult Write(std::uint16_t Start, const std::vector<std::uint16_t>& Values) = 0;
};

}  // namespace sim
