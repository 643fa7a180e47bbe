#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

namespace ui {

// Tells when the machine's serial ports may have changed: an adapter plugged in or pulled
// out adds or removes its node in /dev, and udev its stable name in /dev/serial/by-id a
// moment later. The kernel says so (inotify, through QFileSystemWatcher); nothing is polled.
// A burst of changes (udev makes several nodes and links for one adapter) is told once, at
// most once every Quiet milliseconds. A folder that does not exist yet (by-id before the
// first adapter) is watched from the first change after it appears.
class TPortWatcher : public QObject {
  Q_OBJECT
 public:
  explicit TPortWatcher(QStringList Folders = {"/dev", "/dev/serial/by-id"}, int Quiet = 1000,
                        QObject* Parent = nullptr);

 signals:
  void Changed();

 private:
  void WatchWhatExists();
  void Seen();

  QStringList FFolders;
  QFileSystemWatcher FWatcher;
  QTimer FQuiet;
};

}  // namespace ui
