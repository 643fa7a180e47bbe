#include "ui/qt_event_loop.h"

#include <QMetaObject>
#include <QTimer>
#include <algorithm>

namespace ui {

TQtEventLoop::TQtEventLoop() {
  FClock.start();
}

TQtEventLoop::~TQtEventLoop() {
  for (auto& [H, T] : FTimers) delete T;
}

void TQtEventLoop::Post(std::function<void()> Fn) {
  QMetaObject::invokeMethod(
      this, [this, Fn = std::move(Fn)] { Run(Fn); }, Qt::QueuedConnection);
}

loop::TMillis TQtEventLoop::Now() const {
  return loop::TMillis(FClock.elapsed());
}

loop::TTimerHandle TQtEventLoop::ScheduleAt(loop::TMillis Due, std::function<void()> Fn) {
  const loop::TTimerHandle H = ++FLastHandle;
  auto* T = new QTimer(this);
  T->setSingleShot(true);
  T->setTimerType(Qt::PreciseTimer);
  QObject::connect(T, &QTimer::timeout, this, [this, H, Fn = std::move(Fn)] {
    auto It = FTimers.find(H);
    if (It == FTimers.end()) return;
    It->second->deleteLater();
    FTimers.erase(It);
    Run(Fn);
  });
  T->start(static_cast<int>(std::max<long long>(0, (Due - Now()).count())));
  FTimers.emplace(H, T);
  return H;
}

void TQtEventLoop::Cancel(loop::TTimerHandle Handle) {
  auto It = FTimers.find(Handle);
  if (It == FTimers.end()) return;
  It->second->stop();
  It->second->deleteLater();
  FTimers.erase(It);
}

void TQtEventLoop::Run(const std::function<void()>& Fn) {
  Guarded(Fn);
  if (OnAfterEvent) Guarded(OnAfterEvent);
}

}  // namespace ui
