#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "files/file_error.h"

namespace files {

// Why a file was not written: "cannot write PATH: reason", with the path as the user gave it,
// and WindowText() in the window's Portuguese.
class TWriteError : public TFileError {
 public:
  TWriteError(const std::string& Path, int Errno) : TFileError(TVerb::Write, Path, Errno) {}
  TWriteError(const std::string& Path, const std::string& Why, const std::string& WhyPt)
      : TFileError(TVerb::Write, Path, Why, WhyPt) {}
};

struct TWriteOptions {
  // The file's permission bits. Without them a file already there keeps its own and a new
  // one gets 0666 less the umask.
  std::optional<mode_t> Mode;
  // False: a file already at the path is never replaced (TWriteError with EEXIST).
  bool Replace = true;
};

// A file that no one may write, whoever asks: root passes every permission check, so a file
// without write bits is refused by its mode, not by access(2).
inline bool IsReadOnly(const struct stat& St) {
  return (St.st_mode & 0222) == 0;
}

// The file a path names: symbolic links followed to the end, so that a write goes to the file
// behind a link and the link stays. A dangling link leads to where its file would be.
struct TTarget {
  std::string Path;
  bool Exists = false;
};
// The target of Path, or TWriteError when no file may be written there: something that is not
// a regular file (a device, a pipe, a folder), a read-only file, a file the user may not write.
TTarget WritableTarget(const std::string& Path);

// Writes Bytes as the whole new content of the file at Path, or nothing at all: they go to a
// new file created exclusively under a random name beside the target (never through a link
// someone planted there), which is synced and renamed over the target, and the folder synced.
// A file with other names (hard links), or in a folder that takes no new file, cannot be
// replaced without losing what it is: it is written in place, but only after the room for the
// new content has been reserved, so that a full disk leaves the old content whole. Throws
// TWriteError; the old file is then as it was.
void WriteWholeFile(const std::string& Path, std::string_view Bytes,
                    const TWriteOptions& Options = {});

}  // namespace files
