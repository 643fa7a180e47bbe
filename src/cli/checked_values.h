#pragma once

#include <optional>
#include <string>

#include "app/output_path.h"

namespace cli {

// A number typed on the command line: the whole text is one finite decimal number ("10",
// "0.5", "1e2"); "abc", "10s", "inf" and "nan" are not.
std::optional<double> ParseNumber(const std::string& Text);

// Empty when Text is a number from Min to Max; otherwise what is wrong, in plain words
// ("a number of seconds from 0.1 to 3600 is wanted, not \"abc\"").
std::string NumberProblem(const std::string& Text, double Min, double Max, const char* Unit);

// Whether a file can be written at a path, as the window's save dialogs check it too.
using app::OutputPathProblem;

}  // namespace cli
