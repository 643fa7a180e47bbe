#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// Before a sub-command waits for a controller: a port given with --port that does not exist,
// is not a terminal, cannot be opened or is held by another program, and a scan with no port
// to try at all, would only end in "no controller found" after the whole time-out. Returns 0,
// or the exit code (2) after naming the port and the reason on Err.
int CheckPorts(const std::optional<std::string>& Port, std::ostream& Err);
// The same with the list a scan would try (for tests).
int CheckPorts(const std::optional<std::string>& Port, const std::vector<std::string>& Scan,
               std::ostream& Err);

}  // namespace cli
