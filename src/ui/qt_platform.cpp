/*
 * Shows the file dialogs, messages and questions with Qt's own boxes. Both file dialogs start in
 * the folder FFolders gives for their name and report back only a path that was accepted, so a
 * cancelled dialog leaves the remembered folder alone. Saving is a loop that uses ShowMessage and
 * Confirm between its rounds.
 */
#include "ui/qt_platform.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

#include "app/output_path.h"

namespace ui {

// Takes the parts in pairs of text and patterns; a last part without a partner is dropped, and an
// empty filter gives an empty string.
QString TQtPlatform::QtFilter(const std::string& Filter) {
  const QStringList Parts = QString::fromStdString(Filter).split('|');
  QStringList Out;
  for (int I = 0; I + 1 < Parts.size(); I += 2) {
    QString Patterns = Parts[I + 1];
    Patterns.replace(';', ' ');
    // Both values go in with one call, so a "%2" inside the text is not taken for a placeholder.
    Out << QString("%1 (%2)").arg(Parts[I], Patterns);
  }
  return Out.join(";;");
}

std::optional<std::string> TQtPlatform::OpenFileDialog(const std::string& Dialog,
                                                       const std::string& Filter) {
  const QString Path = QFileDialog::getOpenFileName(
      FParent, QString(), QString::fromStdString(FFolders.Folder(Dialog)), QtFilter(Filter));
  if (Path.isEmpty()) return std::nullopt;
  FFolders.Used(Dialog, Path.toStdString());
  return Path.toStdString();
}

std::optional<std::string> TQtPlatform::SaveFileDialog(const std::string& Dialog,
                                                       const std::string& Filter) {
  const std::string Extension = app::FilterExtension(Filter);
  // This copy follows the user from round to round, while FFolders hears only of the final choice.
  QString Folder = QString::fromStdString(FFolders.Folder(Dialog));
  // Asked again after a refusal or a "Cancelar" to replacing a file, where the user was.
  for (;;) {
    QFileDialog Box(FParent, QString(), Folder, QtFilter(Filter));
    Box.setAcceptMode(QFileDialog::AcceptSave);
    // The name typed is judged before any extension is added (a device stays a device), and
    // the question about replacing a file is asked of the file the save will write.
    Box.setOption(QFileDialog::DontConfirmOverwrite);
    // Cancelling the file dialog is the way out of the loop without a file.
    if (Box.exec() != QDialog::Accepted || Box.selectedFiles().isEmpty()) return std::nullopt;
    const QString Picked = Box.selectedFiles().front();
    Folder = QFileInfo(Picked).absolutePath();
    const app::TSaveTarget Target = app::SaveTarget(Picked.toStdString(), Extension);
    if (!Target.Problem.empty()) {
      ShowMessage(Target.Problem);
      continue;
    }
    // The question is asked only when the target exists; a new name goes straight to the return.
    if (QFileInfo::exists(QString::fromStdString(Target.Path)) &&
        !Confirm("Substituir arquivo", Target.Path + " já existe. Substituir?", "Substituir",
                 "Cancelar"))
      continue;
    FFolders.Used(Dialog, Target.Path);
    return Target.Path;
  }
}

void TQtPlatform::ShowMessage(const std::string& Text) {
  QMessageBox::warning(FParent, QStringLiteral("Torvan-Series Suite"),
                       QString::fromStdString(Text));
}

// True only for a click on the Yes button.
bool TQtPlatform::Confirm(const std::string& Title, const std::string& Question,
                          const std::string& Yes, const std::string& No) {
  QMessageBox Box(QMessageBox::Question, QString::fromStdString(Title),
                  QString::fromStdString(Question), QMessageBox::NoButton, FParent);
  // With buttons of one's own the value from exec() does not tell which was pressed, so the
  // pointers are kept and compared with clickedButton().
  auto* YesButton = Box.addButton(QString::fromStdString(Yes), QMessageBox::DestructiveRole);
  auto* NoButton = Box.addButton(QString::fromStdString(No), QMessageBox::RejectRole);
  // Keeping the edits is what a stray Enter or Escape does.
  Box.setDefaultButton(NoButton);
  // Closing the box by its window frame counts as this button too.
  Box.setEscapeButton(NoButton);
  Box.exec();
  return Box.clickedButton() == YesButton;
}

}  // namespace ui

namespace ui {

// No is the default button, so a stray Enter answers no, and so does closing the box.
bool TQtPlatform::Ask(const std::string& Title, const std::string& Question) {
  return QMessageBox::question(FParent, QString::fromStdString(Title),
                               QString::fromStdString(Question), QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace ui
