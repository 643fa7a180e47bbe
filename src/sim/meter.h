#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sim/device.h"

namespace sim {

// The reference power meter used to calibrate the controllers: Modbus RTU at 19200 baud,
// input registers only (function 4), every reading an IEEE-754 single over two registers
// whose four bytes go on the wire least significant first.
//
// Its map (pairs of registers): 16..21 phase-to-neutral volts L1..L3, 22..27 amperes
// L1..L3, 28..33 kW per phase, 50..51 frequency, 84..89 phase-to-phase volts L12, L23, L31.
// Registers 0..99 exist; the rest read as 0.
class TMeter : public TRegisterDevice {
 public:
  static constexpr std::uint16_t RegisterCount = 100;

  TMeter(double Volts, double Amps);

  // A reading of the caller's choosing in Register and Register + 1.
  void SetFloat(std::uint16_t Register, float Value) { Put(Register, Value); }
  // Reads starting at Start get an exception reply (illegal data address).
  void Refuse(std::uint16_t Start) { FRefused.push_back(Start); }

  bool Accepts(std::uint8_t Function) const override;
  void Advance(TMillis) override {}
  TReadResult Read(std::uint8_t Function, std::uint16_t Start, std::uint16_t Count) override;
  TAccess CheckWrite(std::uint16_t, const std::vector<std::uint16_t>&) const override {
    return TAccess::IllegalAddress;
  }
  TWriteResult Write(std::uint16_t, const std::vector<std::uint16_t>&) override { return {}; }

 private:
  void Put(std::uint16_t Register, float Value);
  std::vector<std::uint16_t> FRegisters;
  std::vector<std::uint16_t> FRefused;
};

// The two registers of a reading: W1 holds the float's bytes 0 (high) and 1 (low), W2 its
// bytes 2 and 3, byte 0 being the least significant.
std::array<std::uint16_t, 2> MeterWords(float Value);

}  // namespace sim
