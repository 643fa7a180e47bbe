#include "app/output_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/whole_file.h"

namespace app {

std::string OutputPathProblem(const std::string& Path) {
  if (Path.empty()) return "no file name given";
  struct stat St {};
  if (::stat(Path.c_str(), &St) == 0) {
    if (S_ISDIR(St.st_mode)) return Path + " is a directory, not a file";
    if (!S_ISREG(St.st_mode)) return Path + " is a device or other special file, not a file";
    // By its mode: root passes access(2), but a read-only file is refused for everyone.
    if (files::IsReadOnly(St)) return "cannot write " + Path + ": the file is read-only";
    if (::access(Path.c_str(), W_OK) != 0)
      return "cannot write " + Path + ": " + std::strerror(errno);
  } else if (errno != ENOENT) {
    return "cannot write " + Path + ": " + std::strerror(errno);
  }
  std::string Folder = std::filesystem::path(Path).parent_path().string();
  if (Folder.empty()) Folder = ".";
  if (::stat(Folder.c_str(), &St) != 0) {
    if (errno == ENOENT)
      return "cannot write " + Path + ": the folder " + Folder + " does not exist";
    return "cannot write " + Path + ": " + Folder + ": " + std::strerror(errno);
  }
  if (!S_ISDIR(St.st_mode)) return "cannot write " + Path + ": " + Folder + " is not a folder";
  if (::access(Folder.c_str(), W_OK | X_OK) != 0)
    return "cannot write " + Path + ": the folder " + Folder + " cannot be written (" +
           std::strerror(errno) + ")";
  return "";
}

}  // namespace app
