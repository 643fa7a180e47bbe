#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace cli {

struct TReportOptions {
  std::string File;                    // the HTML report to write
  std::optional<std::string> Against;  // a parameter file to compare the controller with
  std::optional<std::string> Port;
  double TimeoutSeconds = 10;
};

// Reads the controller's parameters as download does, one status snapshot and both logs, and
// writes the service report. A file given with Against is read before the controller is
// looked for. Exit 0 written, 1 a file that cannot be read or written, 2 no controller or it
// stopped answering.
int RunReport(const TReportOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace cli
