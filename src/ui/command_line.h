#pragma once

#include <optional>

namespace ui {

// The window program's own arguments, looked at before any window exists so that they work
// without a display (the manual page is made from them at build time): --help and --version
// print on standard output and end the program. Everything else is Qt's (-platform ...).
// Returns the exit status when the program is to end, nothing when the window is to open.
std::optional<int> AnswerCommandLine(int argc, char** argv);

}  // namespace ui
