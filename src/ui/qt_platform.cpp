#include "ui/qt_platform.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

namespace ui {

QString TQtPlatform::QtFilter(const std::string& Filter) {
  const QStringList Parts = QString::fromStdString(Filter).split('|');
  QStringList Out;
  for (int I = 0; I + 1 < Parts.size(); I += 2) {
    QString Patterns = Parts[I + 1];
    Patterns.replace(';', ' ');
    Out << QString("%1 (%2)").arg(Parts[I], Patterns);
  }
  return Out.join(";;");
}

std::optional<std::string> TQtPlatform::OpenFileDialog(const std::string& Dialog,
                                                       const std::string& Filter) {
  const QString Path =
      QFileDialog::getOpenFileName(FParent, QString(), FFolders[Dialog], QtFilter(Filter));
  if (Path.isEmpty()) return std::nullopt;
  FFolders[Dialog] = QFileInfo(Path).absolutePath();
  return Path.toStdString();
}

std::optional<std::string> TQtPlatform::SaveFileDialog(const std::string& Dialog,
                                                       const std::string& Filter) {
  const QString Path =
      QFileDialog::getSaveFileName(FParent, QString(), FFolders[Dialog], QtFilter(Filter));
  if (Path.isEmpty()) return std::nullopt;
  FFolders[Dialog] = QFileInfo(Path).absolutePath();
  return Path.toStdString();
}

void TQtPlatform::ShowMessage(const std::string& Text) {
  QMessageBox::warning(FParent, QStringLiteral("Torvan-Series Suite"),
                       QString::fromStdString(Text));
}

bool TQtPlatform::Confirm(const std::string& Title, const std::string& Question,
                          const std::string& Yes, const std::string& No) {
  QMessageBox Box(QMessageBox::Question, QString::fromStdString(Title),
                  QString::fromStdString(Question), QMessageBox::NoButton, FParent);
  auto* YesButton = Box.addButton(QString::fromStdString(Yes), QMessageBox::DestructiveRole);
  auto* NoButton = Box.addButton(QString::fromStdString(No), QMessageBox::RejectRole);
  // Keeping the edits is what a stray Enter or Escape does.
  Box.setDefaultButton(NoButton);
  Box.setEscapeButton(NoButton);
  Box.exec();
  return Box.clickedButton() == YesButton;
}

}  // namespace ui

namespace ui {

bool TQtPlatform::Ask(const std::string& Title, const std::string& Question) {
  return QMessageBox::question(FParent, QString::fromStdString(Title),
                               QString::fromStdString(Question), QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

}  // namespace ui
