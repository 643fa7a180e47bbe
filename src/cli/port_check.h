#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// `torvan ports`: each port the scan would try on a line of its own, the adapter's stable
// name under /dev/serial/by-id beside it, and a note on a port this user may not open.
void ListPorts(std::ostream& Out);
// The same for a given list and by-id folder (for tests).
void ListPorts(const std::vector<std::string>& Ports, const std::string& ByIdFolder,
               std::ostream& Out);

// Why a port was refused for lack of permission, and what to do: join Group, log in again.
std::string PermissionAdvice(const std::string& Group);

// Before a sub-command waits for a controller: a port given with --port that does not exist,
// is not a terminal, cannot be opened or is held by another program, and a scan with no port
// to try at all, would only end in "no controller found" after the whole time-out; so would a
// scan of ports this user may open none of (each is named with the group to join; when only
// some are refused, the scan goes on after naming them). Returns 0, or the exit code (2)
// after naming the port and the reason on Err.
int CheckPorts(const std::optional<std::string>& Port, std::ostream& Err);
// The same with the list a scan would try (for tests).
int CheckPorts(const std::optional<std::string>& Port, const std::vector<std::string>& Scan,
               std::ostream& Err);

}  // namespace cli
