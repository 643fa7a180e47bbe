#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/controller_registers.h"

namespace params {

// Where image words live in the controller. The arithmetic is fixed: parameter word k is
// register 5000 + k, its limits 1200 + k and 2200 + k, curve word k 4000 + k, holiday word
// k 14080 + k.
constexpr std::uint16_t ParameterRegister(int Word) {
  return static_cast<std::uint16_t>(5000 + Word);
}
constexpr std::uint16_t LowerLimitRegister(int Word) {
  return static_cast<std::uint16_t>(1200 + Word);
}
constexpr std::uint16_t UpperLimitRegister(int Word) {
  return static_cast<std::uint16_t>(2200 + Word);
}
constexpr std::uint16_t CurveRegister(int Word) {
  return static_cast<std::uint16_t>(reg::Curves + Word);
}
constexpr std::uint16_t HolidayRegister(int Word) {
  return static_cast<std::uint16_t>(reg::Holidays + Word);
}

// Tags of the multiple-register writes. Each write carries its tag to its confirmation, so
// the confirmation acts for that write and no other.
namespace tag {
inline constexpr int Neutral = 0;  // writes that nothing has to follow up
inline constexpr int Block1 = 1411;
inline constexpr int Block2 = 1412;
inline constexpr int Block3 = 1413;
inline constexpr int Holidays = 1414;
inline constexpr int Curve = 1406;
inline constexpr int ReferenceVoltages = 6001;
inline constexpr int ReferenceCurrents = 6007;
}  // namespace tag

// One piece of the image that the write cycle sends as a whole. The order of the table is
// the order of an upload.
struct TWriteBlock {
  int Number;  // 1..3 for parameter blocks, 4 for the holiday table
  int Tag;
  std::uint16_t Start;  // first register
  std::uint16_t Count;  // registers
  int First, Last;      // image indices
  const char* Name;
};

std::span<const TWriteBlock> WriteBlocks();

// What a read starting at a register fetches, in words a technician reads in a message
// ("upper limits", "input function name 3"); empty for a register the suite never reads.
std::string DescribeRead(std::uint16_t Start);
// The parameter block that sends word k (1..139), or nothing.
const TWriteBlock* BlockOfWord(int Word);
const TWriteBlock* BlockOfTag(int Tag);

}  // namespace params
