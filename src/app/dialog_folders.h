#pragma once

#include <map>
#include <string>

namespace app {

// The folder each file dialog opens in, for the rest of the run (the suite keeps no settings
// between runs): the folder of the last file that dialog gave, or, for a dialog not used yet,
// the folder of the last file any dialog gave; empty (the working folder) before any.
class TDialogFolders {
 public:
  std::string Folder(const std::string& Dialog) const;
  // Dialog gave the file at Path.
  void Used(const std::string& Dialog, const std::string& Path);

 private:
  std::map<std::string, std::string> FFolders;
  std::string FLast;
};

}  // namespace app
