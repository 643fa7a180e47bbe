/*
 * Answers input register reads from a table of float readings, each spread over two registers. The
 * constructor fills the table through Put with the same values for all three phases, and Read
 * copies ranges out of it without changing it, so readings stay constant. Registers not filled
 * read 0.
 */
#include "sim/meter.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sim {

namespace {
constexpr std::uint8_t ReadInputRegisters = 4;
constexpr double PowerFactor = 0.95;
}  // namespace

// Low word first, with the bytes of each word swapped: 60.0 is 0x42700000 and becomes 0x0000,
// 0x7042.
std::array<std::uint16_t, 2> MeterWords(float Value) {
  const auto Bits = std::bit_cast<std::uint32_t>(Value);
  const auto B0 = Bits & 0xFF, B1 = (Bits >> 8) & 0xFF, B2 = (Bits >> 16) & 0xFF, B3 = Bits >> 24;
  return {static_cast<std::uint16_t>(B0 << 8 | B1), static_cast<std::uint16_t>(B2 << 8 | B3)};
}

TMeter::TMeter(double Volts, double Amps) : FRegisters(RegisterCount, 0) {
  for (int P = 0; P < 3; ++P) {
    Put(static_cast<std::uint16_t>(16 + 2 * P), static_cast<float>(Volts));
    Put(static_cast<std::uint16_t>(22 + 2 * P), static_cast<float>(Amps));
    // Kilowatts: 220 V and 10 A give 2.09.
    Put(static_cast<std::uint16_t>(28 + 2 * P),
        static_cast<float>(Volts * Amps * PowerFactor / 1000));
    Put(static_cast<std::uint16_t>(84 + 2 * P), static_cast<float>(Volts * std::sqrt(3.0)));
  }
  Put(50, 60.0f);
}

// Writes Register and the one after it, so both must lie below RegisterCount.
void TMeter::Put(std::uint16_t Register, float Value) {
  const auto W = MeterWords(Value);
  FRegisters[Register] = W[0];
  FRegisters[Register + 1] = W[1];
}

bool TMeter::Accepts(std::uint8_t Function) const {
  return Function == ReadInputRegisters;
}

TReadResult TMeter::Read(std::uint8_t Function, std::uint16_t Start, std::uint16_t Count) {
  // A range may end exactly at RegisterCount. FRefused is matched against Start alone, so a read
  // that begins earlier and runs across a refused register is still answered.
  if (Function != ReadInputRegisters || Count == 0 || std::size_t{Start} + Count > RegisterCount ||
      std::find(FRefused.begin(), FRefused.end(), Start) != FRefused.end())
    return {};
  return {TAccess::Ok, std::vector<std::uint16_t>(FRegisters.begin() + Start,
                                                  FRegisters.begin() + Start + Count)};
}

}  // namespace sim
