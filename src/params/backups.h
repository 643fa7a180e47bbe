#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "params/ini_file.h"

namespace params {

// The as-found copies: before an upload changes a controller, what it held goes to
// <root>/<caption>/<date-time>.par under the user's data folder, so a technician can always
// get back what was there before. Only files named as this folder names them are ever
// listed or pruned; anything else a user puts there is left alone.
class TBackupFolder {
 public:
  static constexpr std::size_t Kept = 100;  // newest copies kept per controller

  // $XDG_DATA_HOME/torvan/backups, or ~/.local/share/torvan/backups when it is not set (or
  // not an absolute path, which the convention says to ignore).
  static std::filesystem::path DefaultRoot();

  // The caption as one harmless path component: no separator, no "." or "..", no control
  // bytes, not empty, not longer than a file name may be.
  static std::string SafeName(std::string_view Caption);

  // "2026-12-15_21-15-30" in local time, then "_2", "_3" … for more copies in one second.
  static std::string Stamp(std::chrono::system_clock::time_point When);

  struct TEntry {
    std::string Controller;  // the folder's name
    std::filesystem::path Path;
    std::string Taken;  // "2026-12-15 21:15:30"
  };

  explicit TBackupFolder(std::filesystem::path Root = DefaultRoot()) : FRoot(std::move(Root)) {}
  const std::filesystem::path& Root() const { return FRoot; }
  std::filesystem::path FolderOf(std::string_view Caption) const {
    return FRoot / SafeName(Caption);
  }

  // Writes Ini as a new copy of the controller's and drops its oldest copies beyond Kept.
  // Returns the new file's path; throws std::runtime_error saying what could not be written.
  std::filesystem::path Write(std::string_view Caption, const TIniFile& Ini,
                              std::chrono::system_clock::time_point When) const;

  // The copies of one controller (by caption), or of every controller, oldest first.
  std::vector<TEntry> List(const std::optional<std::string>& Caption = std::nullopt) const;

 private:
  std::vector<TEntry> ListFolder(const std::filesystem::path& Folder) const;

  std::filesystem::path FRoot;
};

}  // namespace params
