#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "modbus/modbus_types.h"

namespace factory {

// The reference meter's input registers that the calibration reads, six at a time: three
// readings, each an IEEE-754 single over two registers.
namespace meter {
inline constexpr std::uint16_t PhaseVolts = 16;  // phase to neutral, L1..L3
inline constexpr std::uint16_t Amps = 22;        // L1..L3
inline constexpr std::uint16_t Probe = 50;       // read once after opening, to see it answers
inline constexpr std::uint16_t LineVolts = 84;   // phase to phase, L12, L23, L31
inline constexpr std::uint16_t ReadingCount = 6;
inline constexpr std::uint16_t ProbeCount = 2;
}  // namespace meter

// The meter's float as the suite decodes it: the four bytes as they come on the wire (W1
// high, W1 low, W2 high, W2 low) are the single's bytes from the least significant on.
float HEXTOFLOAT(std::uint16_t W1, std::uint16_t W2);

// The meter block a controller's voltage calibration reads: the phase-to-neutral voltages
// for TorvanF, TorvanD and TorvanC, the phase-to-phase ones for TorvanB; none for the others.
std::optional<std::uint16_t> VoltageBlock(std::uint16_t ModelCode);

// A reading of tenths rounded to the nearest integer, exact halves to the even neighbour.
double RoundTenths(float Tenths);

// Three readings of one meter reply converted to the words the controller takes.
struct TMeterReading {
  enum TProblem {
    None,
    Short,       // fewer than six registers
    NotFinite,   // a NaN or an infinity
    OutOfRange,  // below 0 or above 6553.5 once in tenths: no 16-bit word holds it
  };
  std::array<float, 3> Tenths{};  // each reading × 10
  std::array<std::uint16_t, 3> Words{};
  TProblem Problem = None;
  int Phase = 0;  // 1..3: the reading with the problem
  bool Ok() const { return Problem == None; }
};

// Converts the six registers of a reply. A reading that does not fit a word is refused
// rather than wrapped: the controller would take a wrapped word as a true reference and
// spoil its calibration.
TMeterReading ReadTenths(const modbus::TRegValues& Values);

// The problem in the page's words, e.g. "Leitura inválida do medidor (fase 2: nan): nada foi
// enviado ao controlador."; English for the command line.
std::string DescribePt(const TMeterReading& R);
std::string DescribeEn(const TMeterReading& R);

}  // namespace factory
