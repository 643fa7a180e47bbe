#pragma once

#include <optional>
#include <string>

namespace cli {

// A number typed on the command line: the whole text is one finite decimal number ("10",
// "0.5", "1e2"); "abc", "10s", "inf" and "nan" are not.
std::optional<double> ParseNumber(const std::string& Text);

// Empty when Text is a number from Min to Max; otherwise what is wrong, in plain words
// ("a number of seconds from 0.1 to 3600 is wanted, not \"abc\"").
std::string NumberProblem(const std::string& Text, double Min, double Max, const char* Unit);

// Empty when a file can be written at Path (a new file, or an existing plain file, in a folder
// that can be written, since files are replaced by renaming a new one over them); otherwise
// why not ("/dev/null is a device, not a file").
std::string OutputPathProblem(const std::string& Path);

}  // namespace cli
