#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "params/ini_file.h"

namespace cli {

// What an upload must not send unasked, in plain words, one entry per parameter word: values
// outside the limits stored in the same file (only words 1..105, whose limits the controller
// reports, and only where the maximum is not below the minimum). A value that is not a number
// is never sent, so it is no concern here.
std::vector<std::string> UploadValueProblems(const params::TIniFile& Ini);

// Before an upload: 0 when the file's values may go; otherwise the exit code (1) after
// listing them on Err. With Force they are listed as a warning and the upload goes on.
int CheckUploadValues(const params::TIniFile& Ini, const std::string& File, bool Force,
                      std::ostream& Err);

}  // namespace cli
