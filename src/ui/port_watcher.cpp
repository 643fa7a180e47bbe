#include "ui/port_watcher.h"

#include <QFileInfo>

namespace ui {

TPortWatcher::TPortWatcher(QStringList Folders, int Quiet, QObject* Parent)
    : QObject(Parent), FFolders(std::move(Folders)) {
  FQuiet.setSingleShot(true);
  FQuiet.setInterval(Quiet);
  connect(&FQuiet, &QTimer::timeout, this, &TPortWatcher::Changed);
  connect(&FWatcher, &QFileSystemWatcher::directoryChanged, this, &TPortWatcher::Seen);
  WatchWhatExists();
}

void TPortWatcher::WatchWhatExists() {
  const QStringList Watched = FWatcher.directories();
  for (const QString& Folder : FFolders) {
    if (!Watched.contains(Folder) && QFileInfo(Folder).isDir()) FWatcher.addPath(Folder);
  }
}

void TPortWatcher::Seen() {
  // A folder removed (by-id goes with the last adapter) drops out of the watch by itself.
  WatchWhatExists();
  if (!FQuiet.isActive()) FQuiet.start();
}

}  // namespace ui
