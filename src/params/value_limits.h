#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "params/ini_file.h"
#include "params/parameter_image.h"

namespace params {

// Inclusive limits of one parameter word.
struct TLimits {
  std::uint16_t Min = 0, Max = 0;
  bool Hold(std::uint16_t Value) const { return Value >= Min && Value <= Max; }
};

// The limits of the words that have them: 1..105, the ones the controller reports. A word
// has none where they are not known, or where the maximum lies below the minimum (no value
// could keep those).
class TWordLimits {
 public:
  static constexpr int LastWord = TParameterImage::LastLimitRead;

  TWordLimits() = default;
  TWordLimits(const TParameterImage::TWords& Lower, const TParameterImage::TWords& Upper);
  // The limit keys a parameter file gives as words; a missing key gives none.
  static TWordLimits FromFile(const TIniFile& Ini);

  std::optional<TLimits> Of(int Word) const;

 private:
  std::array<std::optional<TLimits>, LastWord + 1> FLimits{};
};

// A value an upload would send that lies outside the parameter set's own limits, the
// controller's, or both; each side as far as it has limits for the word.
struct TOutOfLimits {
  int Word = 0;
  std::uint16_t Value = 0;
  std::optional<TLimits> Own, Controller;
};

// The words an upload would change (the image differs from what the controller holds) whose
// new value lies outside their own limits or the controller's (none given: not known). A word
// the controller already holds is passed by: sending it again changes nothing there.
std::vector<TOutOfLimits> OutOfLimits(const TParameterImage& Image, const TWordLimits& Own,
                                      const TWordLimits* Controller);

}  // namespace params
