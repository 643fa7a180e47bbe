// The main of the window's test programs: Qt without a screen, and a data folder of the run,
// so that whatever a test makes the window keep (as-found copies before an upload, backups)
// never lands in the user's own folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const QTemporaryDir DataHome;
  if (!DataHome.isValid()) return 1;
  qputenv("XDG_DATA_HOME", DataHome.filePath("data").toLocal8Bit());
  QApplication App(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
