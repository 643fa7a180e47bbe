#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ui {

bool InstallQtPortuguese(QCoreApplication& App) {
  const QString Folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // qt_pt_BR gathers the modules' catalogues; a system that has only the base module's has
  // what the window needs all the same.
  for (const char* Catalogue : {"qt_pt_BR", "qtbase_pt_BR"}) {
    auto* Texts = new QTranslator(&App);
    if (Texts->load(QString::fromLatin1(Catalogue), Folder) && App.installTranslator(Texts)) {
      return true;
    }
    delete Texts;
  }
  return false;
}

}  // namespace ui
