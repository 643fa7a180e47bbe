#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <map>

#include "loop/event_loop.h"

namespace ui {

// The core's event loop on Qt's: posted work becomes queued invocations on this object
// (delivered in the order posted, from any thread), timers become Qt timer events of this
// object. After each piece of core work the window is brought up to date through
// OnAfterEvent.
class TQtEventLoop : public QObject, public loop::TEventLoop {
 public:
  TQtEventLoop();

  void Post(std::function<void()> Fn) override;
  loop::TMillis Now() const override;
  loop::TTimerHandle ScheduleAt(loop::TMillis Due, std::function<void()> Fn) override;
  void Cancel(loop::TTimerHandle Handle) override;

  std::function<void()> OnAfterEvent;

 protected:
  void timerEvent(QTimerEvent* E) override;

 private:
  void Run(const std::function<void()>& Fn);

  QElapsedTimer FClock;
  std::map<int, std::function<void()>> FTimers;  // by Qt timer id, which is the handle
};

}  // namespace ui
