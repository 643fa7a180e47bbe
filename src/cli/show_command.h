#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace cli {

struct TShowOptions {
  std::string File;                 // a parameter file; empty: the controller
  std::optional<std::string> Port;  // read the controller on this port
  double TimeoutSeconds = 10;
  bool Json = false;
};

// Lists a parameter set page by page as the editor shows it, the words the suite does not
// interpret by number at the end; with Json one object with raw and shown values. Exit 1 for
// a file that cannot be read, 2 when no controller answered or its read stopped.
int RunShow(const TShowOptions& Options, std::ostream& Out, std::ostream& Err);

// Columns padded by characters, not bytes: captions are UTF-8.
std::string PadRight(const std::string& Text, std::size_t Width);

}  // namespace cli
