// The reference meter's readings as the calibration meets them: any register values at all,
// big-endian words one after the other, taken a reply of up to eight registers at a time
// (the first byte of each reply says how many). Beyond "no crash" (no float conversion
// overflow under UBSan), for any reply:
//   - HEXTOFLOAT takes the four wire bytes as the float's bytes from the least significant
//     on: the float's bits give back the two words exactly;
//   - a reply of fewer than six registers is Short and names no phase;
//   - a reading taken holds the words of the three readings in tenths, each within one
//     half of the reading (0..65535), and the readings are exactly the decoded floats × 10;
//   - a reading refused names the first phase that cannot be a word, sends nothing (all
//     words 0) and is described in both languages with that phase.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "factory/meter_reading.h"

using namespace factory;

namespace {

// libFuzzer treats an abort as a finding and keeps the input that caused it.
void Check(bool Condition) {
  if (!Condition) std::abort();
}

// The two words whose wire bytes are the float's bytes from the least significant on.
void WordsOf(float Value, std::uint16_t& W1, std::uint16_t& W2) {
  const auto Bits = std::bit_cast<std::uint32_t>(Value);
  W1 = static_cast<std::uint16_t>((Bits & 0xFF) << 8 | (Bits >> 8 & 0xFF));
  W2 = static_cast<std::uint16_t>((Bits >> 16 & 0xFF) << 8 | (Bits >> 24));
}

bool Fits(double Rounded) {
  return std::isfinite(Rounded) && Rounded >= 0 && Rounded <= 65535;
}

void CheckReply(const modbus::TRegValues& Values) {
  for (std::size_t I = 0; I + 1 < Values.size(); I += 2) {
    const float F = HEXTOFLOAT(Values[I], Values[I + 1]);
    std::uint16_t W1 = 0, W2 = 0;
    WordsOf(F, W1, W2);
    Check(W1 == Values[I] && W2 == Values[I + 1]);
  }

  const TMeterReading R = ReadTenths(Values);
  if (Values.size() < meter::ReadingCount) {
    Check(R.Problem == TMeterReading::Short && R.Phase == 0 && !R.Ok());
    Check(!DescribePt(R).empty() && !DescribeEn(R).empty());
    return;
  }
  int FirstBad = 0;
  for (int I = 0; I < 3; ++I) {
    const float Tenths = HEXTOFLOAT(Values[2 * I], Values[2 * I + 1]) * 10;
    // The same float, NaN included: compare the bits.
    Check(std::bit_cast<std::uint32_t>(Tenths) == std::bit_cast<std::uint32_t>(R.Tenths[I]));
    if (FirstBad == 0 && !Fits(RoundTenths(Tenths))) FirstBad = I + 1;
  }
  if (FirstBad == 0) {
    Check(R.Ok() && R.Phase == 0 && DescribePt(R).empty() && DescribeEn(R).empty());
    for (int I = 0; I < 3; ++I) {
      Check(std::fabs(static_cast<double>(R.Words[I]) - static_cast<double>(R.Tenths[I])) <= 0.5);
      Check(static_cast<double>(R.Words[I]) == RoundTenths(R.Tenths[I]));
    }
    return;
  }
  Check(!R.Ok() && R.Phase == FirstBad);
  Check(R.Problem == (std::isfinite(R.Tenths[FirstBad - 1]) ? TMeterReading::OutOfRange
                                                            : TMeterReading::NotFinite));
  Check(R.Words[0] == 0 && R.Words[1] == 0 && R.Words[2] == 0);
  const std::string Phase = "fase " + std::to_string(FirstBad);
  Check(DescribePt(R).find(Phase) != std::string::npos);
  Check(DescribeEn(R).find("phase " + std::to_string(FirstBad)) != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  std::size_t At = 0;
  while (At < Size) {
    const std::size_t Count = Data[At++] % 9;
    modbus::TRegValues Values;
    for (std::size_t I = 0; I < Count && At + 1 < Size; ++I, At += 2) {
      Values.push_back(static_cast<std::uint16_t>(Data[At] << 8 | Data[At + 1]));
    }
    CheckReply(Values);
  }
  return 0;
}
