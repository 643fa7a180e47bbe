/*
 * Turns the six registers of a meter reply into three 16-bit words in tenths, or into one
 * described problem. ReadTenths decodes each register pair with HEXTOFLOAT, scales it by ten,
 * rounds it and checks its range, stopping at the first phase that fails. DescribePt and
 * DescribeEn word that result, and VoltageBlock picks the registers to read from the model code.
 */
#include "factory/meter_reading.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace factory {

namespace {
constexpr std::uint16_t TorvanF = 0x6803;
constexpr std::uint16_t TorvanD = 0x6804;
constexpr std::uint16_t TorvanB = 0x6805;
constexpr std::uint16_t TorvanC = 0x6807;
constexpr double LargestWord = 65535;

// The reading as it came, with the window's decimal comma or the command line's point.
std::string Reading(const TMeterReading& R, char Decimal) {
  // Phase has to be 1..3, so only the NotFinite and OutOfRange cases may come here; the 0 of the
  // other results would index outside the array.
  char Text[32];
  std::snprintf(Text, sizeof Text, "%g", static_cast<double>(R.Tenths[R.Phase - 1]) / 10);
  std::string Shown = Text;
  std::replace(Shown.begin(), Shown.end(), '.', Decimal);
  return Shown;
}
}  // namespace

// W2 = 0x6643 with W1 = 0 gives the bits 0x43660000, which is 230.0.
float HEXTOFLOAT(std::uint16_t W1, std::uint16_t W2) {
  const std::uint32_t Bits = std::uint32_t(W2 & 0xFF) << 24 | std::uint32_t(W2 >> 8) << 16 |
                             std::uint32_t(W1 & 0xFF) << 8 | std::uint32_t(W1 >> 8);
  return std::bit_cast<float>(Bits);
}

std::optional<std::uint16_t> VoltageBlock(std::uint16_t ModelCode) {
  switch (ModelCode) {
    case TorvanF:
    case TorvanD:
    case TorvanC:
      return meter::PhaseVolts;
    case TorvanB:
      return meter::LineVolts;
    default:
      return std::nullopt;
  }
}

// 2300.5 gives 2300 and 2301.5 gives 2302.
double RoundTenths(float Tenths) {
  // The default rounding mode is to nearest, ties to even.
  return std::nearbyint(static_cast<double>(Tenths));
}

TMeterReading ReadTenths(const modbus::TRegValues& Values) {
  TMeterReading R;
  if (Values.size() < meter::ReadingCount) {
    R.Problem = TMeterReading::Short;
    return R;
  }
  // All three are decoded before any check, so a refusal still carries each phase's value.
  for (int I = 0; I < 3; ++I) R.Tenths[I] = HEXTOFLOAT(Values[2 * I], Values[2 * I + 1]) * 10;
  for (int I = 0; I < 3; ++I) {
    const double Rounded = RoundTenths(R.Tenths[I]);
    if (!std::isfinite(Rounded)) {
      // Tested after rounding: 65535.4 still passes as 65535, while 65535.5 becomes 65536 and is
      // refused.
      R.Problem = TMeterReading::NotFinite;
    } else if (Rounded < 0 || Rounded > LargestWord) {
      R.Problem = TMeterReading::OutOfRange;
    } else {
      R.Words[I] = static_cast<std::uint16_t>(Rounded);
      continue;
    }
    R.Phase = I + 1;
    // Clears the phases already converted, so a refused reading never carries a partial set of
    // words.
    R.Words = {};
    return R;
  }
  return R;
}

std::string DescribePt(const TMeterReading& R) {
  switch (R.Problem) {
    case TMeterReading::None:
      return {};
    case TMeterReading::Short:
      return "Resposta incompleta do medidor: nada foi enviado ao controlador.";
    case TMeterReading::NotFinite:
    case TMeterReading::OutOfRange:
      return "Leitura inválida do medidor (fase " + std::to_string(R.Phase) + ": " +
             Reading(R, ',') + "): nada foi enviado ao controlador.";
  }
  return {};
}

std::string DescribeEn(const TMeterReading& R) {
  switch (R.Problem) {
    case TMeterReading::None:
      return {};
    case TMeterReading::Short:
      return "the meter's reply holds fewer than six registers";
    case TMeterReading::NotFinite:
      return "the meter's phase " + std::to_string(R.Phase) + " reading is not a number (" +
             Reading(R, '.') + ")";
    case TMeterReading::OutOfRange:
      return "the meter's phase " + std::to_string(R.Phase) + " reading " + Reading(R, '.') +
             " does not fit a register in tenths (0..6553.5)";
  }
  return {};
}

}  // namespace factory
