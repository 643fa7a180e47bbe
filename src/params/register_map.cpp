/*
 * Keeps the one table that ties each block of image words to its registers and its write tag, and
 * looks blocks up by word or by tag. Compile-time checks hold the table to the register constants.
 * A separate table puts into words what a read starting at a given register fetches.
 */
#include "params/register_map.h"

namespace params {

namespace {
// First and Last are both inclusive, so words 1 to 54 make 54 registers. The parameter blocks must
// stay in the first three places, because BlockOfWord looks only there.
constexpr TWriteBlock Blocks[] = {
    {1, tag::Block1, reg::ParameterBlock1, reg::ParameterBlock1Count, 1, 54, "block 1"},
    {2, tag::Block2, reg::ParameterBlock2, reg::ParameterBlock2Count, 55, 104, "block 2"},
    {3, tag::Block3, reg::ParameterBlock3, reg::ParameterBlock3Count, 105, 139, "block 3"},
    {4, tag::Holidays, reg::Holidays, reg::HolidaysWriteCount, 0, 16, "holiday table"},
};

// The table and the register constants must tell the same story.
static_assert(ParameterRegister(Blocks[0].First) == Blocks[0].Start);
// Word 55 opens the second block, so its start must be register 5055.
static_assert(ParameterRegister(Blocks[1].First) == Blocks[1].Start);
static_assert(ParameterRegister(Blocks[2].First) == Blocks[2].Start);
static_assert(Blocks[0].Last - Blocks[0].First + 1 == Blocks[0].Count);
static_assert(Blocks[1].Last - Blocks[1].First + 1 == Blocks[1].Count);
static_assert(Blocks[2].Last - Blocks[2].First + 1 == Blocks[2].Count);
// The holiday table runs from index 0 to 16, which takes 17 registers.
static_assert(Blocks[3].Last - Blocks[3].First + 1 == Blocks[3].Count);
}  // namespace

std::span<const TWriteBlock> WriteBlocks() {
  return Blocks;
}

std::string DescribeRead(std::uint16_t Start) {
  struct TRun {
    std::uint16_t First, Last;
    const char* Name;
    bool Numbered;
  };
  // A numbered run covers 100 starts, one for each name; most other entries match only their exact
  // first register.
  static constexpr TRun Runs[] = {
      {reg::Identification, reg::Identification, "identification block", false},
      {reg::InputFunctionNames, reg::InputFunctionNames + 99, "input function name", true},
      {reg::OutputFunctionNames, reg::OutputFunctionNames + 99, "output function name", true},
      {reg::EngineTypeNames, reg::EngineTypeNames + 99, "engine type name", true},
      {reg::LowerLimits, reg::LowerLimits, "lower limits", false},
      {reg::UpperLimits, reg::UpperLimits, "upper limits", false},
      {reg::Parameters, reg::Parameters, "parameters, first part", false},
      {reg::ParametersRead2, reg::ParametersRead2, "parameters, second part", false},
      {reg::Curves, reg::Curves + 74, "sensor curves", false},
      {reg::Holidays, reg::Holidays, "holiday table", false},
      {reg::LiveStatus, reg::LiveStatus, "live status", false},
  };
  for (const auto& R : Runs) {
    if (Start >= R.First && Start <= R.Last) {
      // The number counts from 0: a start 3 above the first input name gives "input function name
      // 3".
      return R.Numbered ? std::string(R.Name) + " " + std::to_string(Start - R.First) : R.Name;
    }
  }
  return {};
}

const TWriteBlock* BlockOfWord(int Word) {
  // Stops before the holiday table, whose indices 0 to 16 overlap the parameter words: word 5 must
  // find block 1.
  for (int I = 0; I < 3; ++I) {
    if (Word >= Blocks[I].First && Word <= Blocks[I].Last) return &Blocks[I];
  }
  return nullptr;
}

const TWriteBlock* BlockOfTag(int Tag) {
  for (const auto& B : Blocks) {
    if (B.Tag == Tag) return &B;
  }
  return nullptr;
}

}  // namespace params
