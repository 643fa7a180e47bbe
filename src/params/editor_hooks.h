#pragma once

#include <functional>

namespace params {

// What the parameter editor does when the image changes under it: the read cycle and the
// file loader call these at the moments the editor needs them. The editor's pages fill them
// in; an empty one does nothing.
struct TEditorHooks {
  std::function<void()> fillEaux;    // input function list from StringEA and Hold[13]
  std::function<void()> fillSaux;    // output function list from StringSA and Hold[14]
  std::function<void()> fillMotors;  // engine type list from StringMot and Hold[15]
  std::function<void()> showFer;     // holiday calendar from feriado
  std::function<void()> makeSender;  // ANsender from the curve on screen
  std::function<void()> fillSensor;  // the curve on screen from ANsender
  std::function<void()> showPar;     // the tree shaped by the capability words
  std::function<void()> hidePar;     // the shared page area reset
  std::function<void()> clearBase;   // no page's base word any more

  static void Run(const std::function<void()>& Hook) {
    if (Hook) Hook();
  }
};

}  // namespace params
