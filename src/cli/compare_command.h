#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

struct TCompareOptions {
  std::vector<std::string> Sides;   // two or three: parameter files or "controller"
  std::optional<std::string> Csv;   // also write the differences here
  std::optional<std::string> Port;  // where "controller" is read
  double TimeoutSeconds = 10;
};

// Exit codes of compare, as diff gives them: the sets are equal, they differ, or the compare
// could not be made (a file that cannot be read, no controller, a CSV that cannot be written).
inline constexpr int CompareEqual = 0;
inline constexpr int CompareDifferent = 1;
inline constexpr int CompareTrouble = 2;

// Lists the words that differ between the sides, page by page, with every side's shown value;
// with three sides the first is the base and each difference names the side that changed it.
// Sets of different controller variants are compared after a warning at the top.
int RunCompare(const TCompareOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace cli
