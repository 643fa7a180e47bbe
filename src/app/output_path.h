#pragma once

#include <string>

namespace app {

// Empty when a file can be written at Path (a new file, or an existing plain file that is not
// read-only, in a folder that can be written, since files are replaced by renaming a new one
// over them); otherwise why not ("/dev/null is a device, not a file").
std::string OutputPathProblem(const std::string& Path);

}  // namespace app
