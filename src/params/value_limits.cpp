/*
 * Holds the inclusive limits of the parameter words and finds changed values that break them. The
 * limits come either from two word arrays or from a parameter file, and both ways drop a pair
 * whose maximum is below its minimum. OutOfLimits then asks Of for each changed word, once for the
 * set's own limits and once for the controller's if given.
 */
#include "params/value_limits.h"

#include <string>

#include "params/parameter_file_format.h"

namespace params {

namespace {

// A missing key, text that is no integer and a number outside 0 to 65535 all give no value, so
// nothing is cut to 16 bits.
std::optional<std::uint16_t> FileWord(const TIniFile& Ini, const char* Section,
                                      const std::string& Key) {
  const auto Text = Ini.Value(Section, Key);
  if (!Text) return std::nullopt;
  const auto Number = ParseProfileInteger(*Text);
  if (!Number || *Number < 0 || *Number > 0xFFFF) return std::nullopt;
  return static_cast<std::uint16_t>(*Number);
}

}  // namespace

TWordLimits::TWordLimits(const TParameterImage::TWords& Lower,
                         const TParameterImage::TWords& Upper) {
  for (int K = TParameterImage::FirstSent; K <= LastWord; ++K) {
    if (Upper[K] >= Lower[K]) FLimits[K] = TLimits{Lower[K], Upper[K]};
  }
}

TWordLimits TWordLimits::FromFile(const TIniFile& Ini) {
  TWordLimits L;
  for (int K = TParameterImage::FirstSent; K <= LastWord; ++K) {
    const auto Min = FileWord(Ini, section::Lower, "minVal" + std::to_string(K));
    const auto Max = FileWord(Ini, section::Upper, "maxVal" + std::to_string(K));
    // One usable bound is not enough: without its partner the word has no limits.
    if (Min && Max && *Max >= *Min) L.FLimits[K] = TLimits{*Min, *Max};
  }
  return L;
}

std::optional<TLimits> TWordLimits::Of(int Word) const {
  if (Word < TParameterImage::FirstSent || Word > LastWord) return std::nullopt;
  return FLimits[static_cast<std::size_t>(Word)];
}

std::vector<TOutOfLimits> OutOfLimits(const TParameterImage& Image, const TWordLimits& Own,
                                      const TWordLimits* Controller) {
  std::vector<TOutOfLimits> Outside;
  for (int K = TParameterImage::FirstSent; K <= TWordLimits::LastWord; ++K) {
    const std::uint16_t Value = Image.Parametro[K];
    if (Value == Image.oldPar[K]) continue;
    TOutOfLimits O{K, Value, Own.Of(K), Controller ? Controller->Of(K) : std::nullopt};
    // A side without limits cannot object. With Own 200..260 and Controller 210..240, a new value
    // of 250 is listed because of the controller alone.
    if ((O.Own && !O.Own->Hold(Value)) || (O.Controller && !O.Controller->Hold(Value)))
      Outside.push_back(O);
  }
  return Outside;
}

}  // namespace params
