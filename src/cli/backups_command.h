#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace cli {

struct TBackupsOptions {
  std::optional<std::string> Port;  // list only the copies of the controller on this port
  double TimeoutSeconds = 10;
};

// Lists the as-found copies that uploads left: every controller's, or, with a port, those of
// the controller found there. Exit 0, or 2 when no controller answered on the port.
int RunBackups(const TBackupsOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace cli
