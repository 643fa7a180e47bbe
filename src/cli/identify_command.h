#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace cli {

struct TIdentifyOptions {
  std::optional<std::string> Port;  // only this port instead of the whole list
  double TimeoutSeconds = 10;
  bool Json = false;
};

// The packed manufacturing date of identification word 3 as the caption reads it
// ("2025-07-03"), and what makes it no calendar date ("month 0 and day 0"; empty when
// nothing does).
std::string PackedDate(std::uint16_t Word);
std::string DateProblem(std::uint16_t Word);

// Runs the connect button's scan headless and prints what it found. Returns the exit code:
// 0 found, 2 nothing answered within the time-out.
int RunIdentify(const TIdentifyOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace cli
