/*
 * Turns a model code into the record of pages, name-table limits and measuring abilities that sets
 * one controller apart from another, and turns text into such a code. ModelOf picks a case, builds
 * its record through Make from the named capability bits, and then clears the flags that do not
 * hold for that model. ParseModel does not consult ModelOf: it also lets through numbers outside
 * the family, for which ModelOf falls back to the TorvanC record with an empty name.
 */
#include "sim/models.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace sim {

namespace {

// N must be 0..15; the cast would silently turn Bit(16) into 0.
constexpr std::uint16_t Bit(int N) {
  return static_cast<std::uint16_t>(1u << N);
}

// Capability word 17 (A), 18 (B) and 19 (C) bits, as the suite's parameter tree reads them.
namespace a {
constexpr std::uint16_t Mains = Bit(0), MainsFeedback = Bit(1), GeneratorSwitch = Bit(2),
                        GeneratorFeedback = Bit(3), LoadCt = Bit(5);
constexpr std::uint16_t Inputs(int Last) {  // auxiliary inputs 2 .. Last
  std::uint16_t W = 0;
  for (int I = 2; I <= Last; ++I) W |= Bit(4 + I);
  return W;
}
constexpr std::uint16_t Outputs(int Last) {  // auxiliary outputs 2 .. Last
  std::uint16_t W = 0;
  for (int I = 2; I <= Last; ++I) W |= Bit(9 + I);
  return W;
}
}  // namespace a
namespace b {
// TModelInfo::HasHolidays tests bit 14 with a literal of its own, so moving Holidays means
// changing both.
constexpr std::uint16_t SourceCts = Bit(5), EngineType = Bit(6), PeakHours = Bit(7),
                        PeriodicStart = Bit(8), ServiceHours = Bit(9), Analog1 = Bit(10),
                        Analog2 = Bit(11), Analog3 = Bit(12), AnalogOutputs = Bit(13),
                        Holidays = Bit(14), SwitchType = Bit(15);
constexpr std::uint16_t Schedules = PeakHours | PeriodicStart | ServiceHours;
constexpr std::uint16_t Analogs = Analog1 | Analog2 | Analog3;
}  // namespace b
namespace c {
constexpr std::uint16_t RemoteMonitoring = Bit(0), Redundant = Bit(1);
}

// The three capability words share one type, as do the three limits, so a swapped pair still
// compiles. The Measures and Drives flags keep their true defaults here.
TModelInfo Make(std::uint16_t Code, const char* Name, std::uint16_t A, std::uint16_t B,
                std::uint16_t C, std::uint8_t In, std::uint8_t Out, std::uint8_t Eng) {
  TModelInfo M;
  M.Code = Code;
  M.Name = Name;
  M.Features[0] = A;
  M.Features[1] = B;
  M.Features[2] = C;
  M.MaxInputFunction = In;
  M.MaxOutputFunction = Out;
  M.MaxEngineType = Eng;
  return M;
}

// The flagship: mains and generator, every page, holidays, remote monitoring, redundancy.
TModelInfo TorvanC(std::uint16_t Code, const char* Name) {
  return Make(
      Code, Name,
      a::Mains | a::MainsFeedback | a::GeneratorSwitch | a::GeneratorFeedback | Bit(4) | a::LoadCt |
          a::Inputs(6) | a::Outputs(6),
      b::SourceCts | b::EngineType | b::Schedules | b::Analogs | b::Holidays | b::SwitchType,
      c::RemoteMonitoring | c::Redundant, 19, 15, 10);
}

}  // namespace

TModelInfo ModelOf(std::uint16_t Code) {
  switch (Code) {
    case ModelTorvanF: {
      // A generator controller without mains inputs, usually one of a redundant pair.
      TModelInfo M =
          Make(Code, "TorvanF",
               a::GeneratorSwitch | a::GeneratorFeedback | a::LoadCt | a::Inputs(6) | a::Outputs(4),
               b::EngineType | b::Schedules | b::Analogs | b::AnalogOutputs | b::SwitchType,
               c::Redundant, 19, 15, 10);
      // This flag is not derived from the absent a::Mains bit, so the two must be kept in step by
      // hand.
      M.MeasuresMains = false;
      return M;
    }
    case ModelTorvanD: {
      // The transfer switch: no engine pages, remote start of a separate generating set.
      TModelInfo M = Make(Code, "TorvanD",
                          a::Mains | a::MainsFeedback | a::GeneratorSwitch | a::GeneratorFeedback |
                              a::LoadCt | a::Inputs(4) | a::Outputs(4),
                          b::SourceCts | b::Schedules | b::Holidays | b::SwitchType,
                          c::RemoteMonitoring, 11, 10, 0);
      M.DrivesEngine = false;
      return M;
    }
    case ModelTorvanB: {
      // The small one: one generator phase, no powers, few inputs and outputs.
      TModelInfo M = Make(Code, "TorvanB",
                          a::Mains | a::GeneratorSwitch | a::LoadCt | a::Inputs(4) | a::Outputs(3),
                          b::EngineType | b::Analog1, 0, 9, 8, 4);
      M.MeasuresThreePhases = false;
      return M;
    }
    case ModelTorvanC:
      return TorvanC(Code, "TorvanC");
    case ModelHalden:
      return Make(Code, "Halden",
                  a::Mains | a::MainsFeedback | a::GeneratorSwitch | a::GeneratorFeedback |
                      a::LoadCt | a::Inputs(6) | a::Outputs(6),
                  b::SourceCts | b::EngineType | b::PeakHours | b::PeriodicStart | b::Analog1 |
                      b::Analog2 | b::SwitchType,
                  0, 15, 12, 6);
    case ModelHaldenM: {
      TModelInfo M = TorvanC(Code, "HaldenM");
      // Replaces the whole word, so the Redundant bit that TorvanC set is dropped: 3 becomes 1.
      M.Features[2] = c::RemoteMonitoring;
      return M;
    }
    default:
      return TorvanC(Code, "");
  }
}

std::optional<std::uint16_t> ParseModel(const std::string& Text) {
  static const std::pair<const char*, std::uint16_t> Names[] = {
      {"torvanb", ModelTorvanB}, {"torvanc", ModelTorvanC}, {"torvand", ModelTorvanD},
      {"torvanf", ModelTorvanF}, {"halden", ModelHalden},   {"haldenm", ModelHaldenM}};
  std::string Lower = Text;
  std::transform(Lower.begin(), Lower.end(), Lower.begin(),
                 [](unsigned char Ch) { return static_cast<char>(std::tolower(Ch)); });
  for (const auto& [Name, Code] : Names)
    if (Lower == Name) return Code;
  // strtoul would skip blanks and accept a sign, so the first character has to be a digit.
  if (Text.empty() || !std::isdigit(static_cast<unsigned char>(Text[0]))) return std::nullopt;
  char* End = nullptr;
  const unsigned long Value = std::strtoul(Text.c_str(), &End, 0);
  // Trailing characters are refused. A number too big for unsigned long comes back as that type's
  // maximum, which the range test refuses too. "0x6807" gives 26631.
  if (*End != '\0' || Value > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(Value);
}

}  // namespace sim
