#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/word_description.h"
#include "params/parameter_image.h"

namespace editor {

// One side of a compare: a parameter file, the controller, or the window's image.
struct TCompareSide {
  std::string Name;  // as the user named it: a file's path, "controller"
  const params::TParameterImage* Image = nullptr;
};

// A word that is not the same on every side, with each side's raw and shown value.
struct TDifference {
  const TWordDescription* Word = nullptr;
  std::vector<std::uint16_t> Raw;
  std::vector<std::string> Shown;
  // With three sides the first is the base: which of the others hold another value than it.
  std::vector<int> ChangedBy;
};

struct TComparison {
  std::vector<std::string> Sides;
  std::vector<TDifference> Differences;  // in the listing's order: page after page
  // Said before the differences: sides made for different controller variants, in the
  // command line's English and in the Portuguese of the window and the report.
  std::vector<std::string> Warnings;
  std::vector<std::string> WarningsPt;

  bool Equal() const { return Differences.empty(); }
  // "B", "C", "B and C" (the same new value on both) or "B and C, differently".
  std::string ChangedText(const TDifference& D) const;
};

// Compares words 1..139, the words that travel to and from the controller, of two or three
// sides (throws std::invalid_argument for any other number). The values are shown with
// Decimal: the window's comma, or the command line's point.
TComparison CompareSides(std::span<const TCompareSide> Sides, char Decimal = ',');

// The differences as CSV: page, word, caption, one column per side, and with three sides the
// side that changed it.
std::string ComparisonCsv(const TComparison& C);

}  // namespace editor
