#pragma once

#include "loop/timer.h"

namespace app {

// The main window's timers, with their intervals and whether they run from the start. Each
// subsystem sets OnTimer of the timers it owns.
struct TMainTimers {
  explicit TMainTimers(loop::TEventLoop& Loop)
      : Timer1(Loop, 150, false),
        Timer2(Loop, 150, false),
        Timer3(Loop, 1000, false),
        Timer4(Loop, 4000, false),
        timeStr(Loop, 20, false),
        Timer6(Loop, 25, false),
        Timer7(Loop, 1000, false),
        Timer8(Loop, 20, true),
        Timer10(Loop, 1000, false),
        internetCheck(Loop, 2000, true),
        timerLed(Loop, 250, true),
        timerGira(Loop, 1000, false) {}

  loop::TTimer Timer1;         // port scan step
  loop::TTimer Timer2;         // identification watchdog after a port opened
  loop::TTimer Timer3;         // change tracking after a read
  loop::TTimer Timer4;         // re-initialisation after a firmware update
  loop::TTimer timeStr;        // digit-key release watcher of the parameter pages
  loop::TTimer Timer6;         // hour-meter digit roll
  loop::TTimer Timer7;         // live-status poll
  loop::TTimer Timer8;         // gauge animation
  loop::TTimer Timer10;        // reference-meter link
  loop::TTimer internetCheck;  // start-page web view
  loop::TTimer timerLed;       // front-panel lamps
  loop::TTimer timerGira;      // one-shot upload after a production preset
};

}  // namespace app
