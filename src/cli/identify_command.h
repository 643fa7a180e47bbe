#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "app/identification.h"

namespace cli {

struct TIdentifyOptions {
  std::optional<std::string> Port;  // only this port instead of the whole list
  double TimeoutSeconds = 10;
  bool Json = false;
};

// The packed manufacturing date, as the identification reads it.
using app::DateProblem;
using app::PackedDate;

// Runs the connect button's scan headless and prints what it found. Returns the exit code:
// 0 found, 2 nothing answered within the time-out.
int RunIdentify(const TIdentifyOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace cli
