/*
 * Reads command-line numbers strictly and words the complaint when one is malformed or out of
 * range.
 */
#include "cli/checked_values.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace cli {

namespace {

std::string Shown(double V) {
  char B[32];
  std::snprintf(B, sizeof B, "%g", V);
  return B;
}

}  // namespace

std::optional<double> ParseNumber(const std::string& Text) {
  double Value = 0;
  const char* const End = Text.data() + Text.size();
  const auto [Stop, Error] = std::from_chars(Text.data(), End, Value);
  // from_chars stops quietly at the "s" of "10s", so the end is compared; it also accepts "inf"
  // and "nan", which isfinite turns away.
  if (Text.empty() || Error != std::errc() || Stop != End || !std::isfinite(Value))
    return std::nullopt;
  return Value;
}

std::string NumberProblem(const std::string& Text, double Min, double Max, const char* Unit) {
  const auto Value = ParseNumber(Text);
  // Both limits are themselves accepted.
  if (Value && *Value >= Min && *Value <= Max) return "";
  return std::string("a number of ") + Unit + " from " + Shown(Min) + " to " + Shown(Max) +
         " is wanted, not \"" + Text + "\"";
}

}  // namespace cli
