#pragma once

#include <QWidget>
#include <string>

#include "app/dialog_folders.h"
#include "app/platform.h"

namespace ui {

// The machine as the window sees it: the system's ports and clock, and Qt's file dialogs.
// Each dialog opens where app::TDialogFolders says; a save dialog gives the file the save will
// write (app::SaveTarget: the filter's extension added, a device or a folder refused).
class TQtPlatform : public app::TSystemPlatform {
 public:
  explicit TQtPlatform(QWidget* Parent = nullptr) : FParent(Parent) {}
  void SetParent(QWidget* Parent) { FParent = Parent; }

  std::optional<std::string> OpenFileDialog(const std::string& Dialog,
                                            const std::string& Filter) override;
  std::optional<std::string> SaveFileDialog(const std::string& Dialog,
                                            const std::string& Filter) override;
  void ShowMessage(const std::string& Text) override;
  bool Ask(const std::string& Title, const std::string& Question) override;
  bool Confirm(const std::string& Title, const std::string& Question, const std::string& Yes,
               const std::string& No) override;

  // "Text|*.par|Other|*.a;*.b" as Qt writes it: "Text (*.par);;Other (*.a *.b)".
  static QString QtFilter(const std::string& Filter);

 private:
  QWidget* FParent;
  app::TDialogFolders FFolders;
};

}  // namespace ui
