#pragma once

#include <QObject>
#include <QTimer>
#include <string>

#include "app/platform.h"
#include "diagnostics/link_recorder.h"

class QLabel;
class QToolButton;
class QWidget;

namespace ui {

class TTrafficWindow;

// The link's corner of the status line: a warning mark beside the port while the last minute
// had time-outs or invalid frames (what and how many in its tool tip), and the button that
// opens and closes the traffic monitor. A click on the mark opens the monitor too.
class TTrafficStatus : public QObject {
  Q_OBJECT
 public:
  static constexpr int CheckMs = 1000;

  TTrafficStatus(diag::TLinkRecorder& Traffic, app::TPlatform& Platform, QWidget& Window);

  QLabel* Mark() const { return FMark; }
  QToolButton* Button() const { return FButton; }
  // The monitor, once it has been opened.
  TTrafficWindow* Monitor() const { return FMonitor; }
  // Shows or hides the mark as the last minute stands now; the timer calls it, and the
  // window when the link opens or closes.
  void Update();

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override;

 private:
  void ShowMonitor(bool On);

  diag::TLinkRecorder& FTraffic;
  app::TPlatform& FPlatform;
  QWidget& FWindow;
  QLabel* FMark;
  QToolButton* FButton;
  TTrafficWindow* FMonitor = nullptr;
  QTimer FTimer;
  std::string FShown;  // the mark's tool tip as shown; empty while hidden
};

}  // namespace ui
