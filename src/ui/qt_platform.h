#pragma once

#include <QWidget>
#include <map>
#include <string>

#include "app/platform.h"

namespace ui {

// The machine as the window sees it: the system's ports and clock, and Qt's file dialogs.
// Each dialog remembers its own folder for the rest of the run (the suite keeps no
// settings between runs).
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
  std::map<std::string, QString> FFolders;
};

}  // namespace ui
