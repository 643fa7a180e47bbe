#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/models.h"

namespace sim {

struct TDate {
  int Year = 2024;
  int Month = 6;
  int Day = 1;
};

// Who the simulated unit is: everything of the identification block that is not the model's.
struct TIdentity {
  std::uint16_t ModelCode = ModelTorvanC;
  std::uint16_t Variant = 1;
  std::uint16_t Serial = 1001;
  TDate Made;
};

inline constexpr std::uint16_t IdentificationFirst = 10001;
inline constexpr std::size_t IdentificationWords = 25;
using TIdentificationBlock = std::array<std::uint16_t, IdentificationWords>;

// "YYYY-MM-DD" with a real calendar date whose year fits the packed word (2000..2127).
std::optional<TDate> ParseDate(const std::string& Text);

// Bits 15..9 year since 2000, 8..5 month, 4..0 day.
std::uint16_t PackDate(const TDate& Date);

// The 25 words of holding registers 10001..10025.
TIdentificationBlock IdentificationBlock(const TIdentity& Identity, const TModelInfo& Model);

}  // namespace sim
