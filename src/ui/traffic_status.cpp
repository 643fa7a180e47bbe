/*
 * Keeps a warning mark and a monitor button in step with the recorded traffic and the monitor
 * window. A timer polls the recorder for recent trouble and shows or hides the mark. The button's
 * checked state is the one switch for the monitor: a click on the mark only checks the button, and
 * the button's toggled signal does the showing and hiding.
 */
#include "ui/traffic_status.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>
#include <chrono>

#include "diagnostics/traffic_texts.h"
#include "ui/traffic_window.h"

namespace ui {

// The window is the parent of this object, the mark and the button, so Qt deletes them with it.
// The recorder and the platform are only referenced and must live as long.
TTrafficStatus::TTrafficStatus(diag::TLinkRecorder& Traffic, app::TPlatform& Platform,
                               QWidget& Window)
    : QObject(&Window), FTraffic(Traffic), FPlatform(Platform), FWindow(Window) {
  FMark = new QLabel(&Window);
  FMark->setObjectName("linkWarning");
  // The icon is as tall as the label's text, so it follows the font size.
  const int Side = FMark->fontMetrics().height();
  FMark->setPixmap(Window.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(Side, Side));
  FMark->setCursor(Qt::PointingHandCursor);
  FMark->hide();
  // A QLabel has no clicked signal, so its mouse release is caught in eventFilter.
  FMark->installEventFilter(this);
  // The monitor is a window of its own: it goes when the main window closes, or it would keep
  // the program running with no main window.
  Window.installEventFilter(this);

  FButton = new QToolButton(&Window);
  FButton->setObjectName("trafficButton");
  FButton->setText(QString::fromUtf8("Monitor de tráfego"));
  FButton->setToolTip(
      QString::fromUtf8("Os quadros trocados com o controlador e os contadores da conexão"));
  FButton->setIcon(Window.style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  FButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FButton->setCursor(Qt::PointingHandCursor);
  FButton->setCheckable(true);
  FButton->setAutoRaise(true);
  connect(FButton, &QToolButton::toggled, this, [this](bool On) { ShowMonitor(On); });

  FTimer.setInterval(CheckMs);
  connect(&FTimer, &QTimer::timeout, this, [this] { Update(); });
  FTimer.start();
}

void TTrafficStatus::Update() {
  const std::string Tip =
      diag::TroubleText(FTraffic.RecentTrouble(std::chrono::steady_clock::now()));
  // An unchanged text touches no widget. At the start FShown is empty and the mark hidden, so the
  // two agree before the first check.
  if (Tip == FShown) return;
  FShown = Tip;
  FMark->setToolTip(QString::fromStdString(Tip));
  FMark->setVisible(!Tip.empty());
}

bool TTrafficStatus::eventFilter(QObject* Watched, QEvent* E) {
  if (Watched == FMark && E->type() == QEvent::MouseButtonRelease) FButton->setChecked(true);
  if (Watched == &FWindow && E->type() == QEvent::Close && FMonitor) FMonitor->close();
  // The events are only watched: the base filter returns false, and they go on to their widgets.
  return QObject::eventFilter(Watched, E);
}

void TTrafficStatus::ShowMonitor(bool On) {
  if (On && !FMonitor) {
    // Made the first time it is asked for: a window that never opens it pays nothing.
    FMonitor = new TTrafficWindow(FTraffic, FPlatform, &FWindow);
    // Brings the button in line when the monitor's visibility changes by other means. This cannot
    // loop: setChecked with the state the button already has emits no toggled.
    connect(FMonitor, &TTrafficWindow::VisibilityChanged, FButton,
            [this](bool Visible) { FButton->setChecked(Visible); });
  }
  if (!FMonitor) return;
  if (On) {
    // Without this a minimized monitor would stay minimized when shown; the other state flags,
    // such as maximized, are kept.
    FMonitor->setWindowState(FMonitor->windowState() & ~Qt::WindowMinimized);
    FMonitor->show();
    FMonitor->raise();
    FMonitor->activateWindow();
  } else {
    // Hidden, not deleted: the pointer stays set and the next opening uses the same window.
    FMonitor->hide();
  }
}

}  // namespace ui
