#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sim {

inline constexpr std::uint16_t ModelTorvanF = 0x6803;
inline constexpr std::uint16_t ModelTorvanD = 0x6804;
inline constexpr std::uint16_t ModelTorvanB = 0x6805;
inline constexpr std::uint16_t ModelTorvanC = 0x6807;
inline constexpr std::uint16_t ModelHalden = 0x6808;
inline constexpr std::uint16_t ModelHaldenM = 0x6809;

// What tells the controllers of the family apart: the pages their capability words open in
// the suite, how many input, output and engine functions they name, and what they measure.
struct TModelInfo {
  std::uint16_t Code = ModelTorvanC;
  std::string Name;  // empty for a code outside the family
  // Identification words 17, 18 and 19: which parameter pages exist.
  std::uint16_t Features[3] = {};
  // Identification words 13, 14, 15: the highest function code of each name table.
  std::uint8_t MaxInputFunction = 0;
  std::uint8_t MaxOutputFunction = 0;
  std::uint8_t MaxEngineType = 0;
  // The generator-only TorvanF has no mains inputs.
  bool MeasuresMains = true;
  // TorvanB measures one generator phase and no powers.
  bool MeasuresThreePhases = true;
  // TorvanD is a transfer switch: the generator it starts is a separate set.
  bool DrivesEngine = true;

  bool HasHolidays() const { return (Features[1] & (1u << 14)) != 0; }
};

// The model of a code. A code outside the family answers like a TorvanC that reports it.
TModelInfo ModelOf(std::uint16_t Code);

// A model name ("TorvanB" ... "HaldenM", any letter case) or a number (decimal or 0x-hex)
// in 0..65535; nothing for anything else.
std::optional<std::uint16_t> ParseModel(const std::string& Text);

}  // namespace sim
