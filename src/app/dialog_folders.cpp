/*
 * Used reduces a path to its absolute, normalized parent folder and stores it twice, under the
 * dialog's name and as the fallback Folder returns.
 */
#include "app/dialog_folders.h"

#include <filesystem>

namespace app {

std::string TDialogFolders::Folder(const std::string& Dialog) const {
  const auto It = FFolders.find(Dialog);
  return It != FFolders.end() ? It->second : FLast;
}

void TDialogFolders::Used(const std::string& Dialog, const std::string& Path) {
  std::error_code Ec;
  std::filesystem::path P = std::filesystem::absolute(Path, Ec);
  if (Ec) P = Path;
  FLast = FFolders[Dialog] = P.lexically_normal().parent_path().string();
}

}  // namespace app
