#pragma once

class QCoreApplication;

namespace ui {

// Qt's own texts (the file dialogs, the buttons of message boxes) in the window's Portuguese,
// from the translations installed beside Qt (Debian: qt6-translations-l10n). Returns false,
// and the window keeps Qt's English for those texts, when they are not installed.
bool InstallQtPortuguese(QCoreApplication& App);

}  // namespace ui
