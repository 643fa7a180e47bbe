#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <map>

#include "loop/event_loop.h"

class QTimer;

namespace ui {

// The core's event loop on Qt's: posted work becomes queued invocations on this object
// (delivered in the order posted, from any thread), timers become single-shot QTimers.
// After each piece of core work the window is brought up to date through OnAfterEvent.
class TQtEventLoop : public QObject, public loop::TEventLoop {
 public:
  TQtEventLoop();
  ~TQtEventLoop() override;

  void Post(std::function<void()> Fn) override;
  loop::TMillis Now() const override;
  loop::TTimerHandle ScheduleAt(loop::TMillis Due, std::function<void()> Fn) override;
  void Cancel(loop::TTimerHandle Handle) override;

  std::function<void()> OnAfterEvent;

 private:
  void Run(const std::function<void()>& Fn);

  QElapsedTimer FClock;
  std::map<loop::TTimerHandle, QTimer*> FTimers;
  loop::TTimerHandle FLastHandle = 0;
};

}  // namespace ui
