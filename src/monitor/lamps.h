#pragma once

#include <cstdint>

#include "app/form_model.h"

namespace monitor {

// The controller's front-panel lamps from the lamp bits of the status block, every 250 ms;
// a blinking lamp toggles between off and its colour on each tick. The MANUAL lamp also
// offers the keys that only work in manual mode.
class TLamps {
 public:
  static constexpr std::uint32_t Off = 0, Green = 0xFF32CD32, Red = 0xFFFF0000, Amber = 0xFFFFD700,
                                 White = 0xFFFFFFFF;
  static constexpr double SwitchClosedY = 15, SwitchOpenY = 10;

  explicit TLamps(app::TFormModel& Model);

  // One tick: the lamps as StatusLed says, the blinking ones turned over. False when none
  // blinks: the ticks can stop until a new reading comes.
  bool timerLedTimer();

  std::uint16_t StatusLed = 0;

 private:
  void Fill(const char* Lamp, std::uint32_t Colour);
  void Steady(const char* Lamp, bool On, std::uint32_t Colour);
  void Blink(const char* Lamp, std::uint32_t Colour);
  void Switch(const char* Symbol, const char* Lamp, bool Closed);

  app::TFormModel& FModel;
  bool FBlinking = false;  // a lamp blinked in this tick
};

}  // namespace monitor
