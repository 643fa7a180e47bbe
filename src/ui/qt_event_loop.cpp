/*
 * Posted work and due timers both end in Run, which calls the work and then OnAfterEvent, each
 * through Guarded.
 */
#include "ui/qt_event_loop.h"

#include <QMetaObject>
#include <QTimerEvent>
#include <algorithm>

namespace ui {

TQtEventLoop::TQtEventLoop() {
  FClock.start();
}

void TQtEventLoop::Post(std::function<void()> Fn) {
  QMetaObject::invokeMethod(
      this, [this, Fn = std::move(Fn)] { Run(Fn); }, Qt::QueuedConnection);
}

loop::TMillis TQtEventLoop::Now() const {
  return loop::TMillis(FClock.elapsed());
}

loop::TTimerHandle TQtEventLoop::ScheduleAt(loop::TMillis Due, std::function<void()> Fn) {
  // A time already past becomes 0: due at 500 with the clock at 620, the work runs on a later turn
  // of the loop, not inside this call.
  const int Ms = static_cast<int>(std::max<long long>(0, (Due - Now()).count()));
  const int Id = startTimer(Ms, Qt::PreciseTimer);
  FTimers[Id] = std::move(Fn);
  return static_cast<loop::TTimerHandle>(Id);
}

void TQtEventLoop::Cancel(loop::TTimerHandle Handle) {
  const int Id = static_cast<int>(Handle);
  // A handle that has fired or was cancelled is no longer in the map, so nothing is killed.
  if (FTimers.erase(Id)) killTimer(Id);
}

void TQtEventLoop::timerEvent(QTimerEvent* E) {
  // Qt timers repeat; ours fire once.
  killTimer(E->timerId());
  auto It = FTimers.find(E->timerId());
  if (It == FTimers.end()) return;
  // Taken out of the map before it runs, so the work can schedule or cancel timers freely.
  const auto Fn = std::move(It->second);
  FTimers.erase(It);
  Run(Fn);
}

void TQtEventLoop::Run(const std::function<void()>& Fn) {
  Guarded(Fn);
  if (OnAfterEvent) Guarded(OnAfterEvent);
}

}  // namespace ui
