/*
 * Decodes the StatusLed bits into lamp colours, switch symbols and key states, once per tick.
 * Steady lamps depend on the bits alone, while blinking ones also depend on the colour left by the
 * previous tick. FBlinking gathers whether any lamp blinked and becomes the result.
 */
#include "monitor/lamps.h"

#include <utility>

#include "editor/formatters.h"
#include "monitor/remote_keys.h"

namespace monitor {

TLamps::TLamps(app::TFormModel& Model) : FModel(Model) {
  for (const char* L : {"ledAuto", "ledMan", "LedIni", "ligaRede", "Rac", "ligaGrupo", "Gac",
                        "ledAmb", "ledRed", "Mot", "Gok", "rok", "ledBar"}) {
    FModel.Declare(L);
  }
}

void TLamps::Fill(const char* Lamp, std::uint32_t Colour) {
  FModel.Set(Lamp, &app::TControl::Fill, Colour);
}

void TLamps::Steady(const char* Lamp, bool On, std::uint32_t Colour) {
  Fill(Lamp, On ? Colour : Off);
}

void TLamps::Blink(const char* Lamp, std::uint32_t Colour) {
  // The lamp's current fill is the only blink memory, so a lamp that was lit goes dark on its
  // first blinking tick.
  Fill(Lamp, std::as_const(FModel)[Lamp].Fill != Off ? Off : Colour);
  FBlinking = true;
}

void TLamps::Switch(const char* Symbol, const char* Lamp, bool Closed) {
  // One flag drives both the symbol's position and its lamp, so the two agree.
  const double Y = Closed ? SwitchClosedY : SwitchOpenY;
  FModel.Set(Symbol, &app::TControl::Y, Y);
  Steady(Lamp, Closed, Green);
}

bool TLamps::timerLedTimer() {
  using editor::bitTest;
  // Blink only ever sets the flag, so it must be cleared before the lamps are worked out.
  FBlinking = false;
  const std::uint16_t S = StatusLed;
  Steady("ledAuto", bitTest(S, 0), Green);
  Steady("ledMan", bitTest(S, 1), Red);
  for (const char* Key : TRemoteKeys::ManualOnly) {
    FModel.Set(Key, &app::TControl::Enabled, bitTest(S, 1));
  }
  Steady("LedIni", bitTest(S, 2), Red);
  Switch("ligaRede", "Rac", bitTest(S, 3));
  Switch("ligaGrupo", "Gac", bitTest(S, 4));
  if (bitTest(S, 5)) {
    Blink("ledAmb", Amber);
  } else {
    // Needed to put out a lamp whose blinking ended in its lit phase.
    Steady("ledAmb", false, Amber);
  }
  if (bitTest(S, 6)) {
    Blink("ledRed", Red);
  } else {
    Steady("ledRed", false, Red);
  }
  Steady("ledBar", bitTest(S, 14), Green);
  // Mains, generator and engine: blinking while coming up, steady once there.
  struct TState {
    const char* Lamp;
    int BlinkBit, SteadyBit;
    std::uint32_t Rest;
  };
  const TState States[] = {{"rok", 11, 12, Off}, {"Gok", 9, 10, White}, {"Mot", 7, 8, White}};
  for (const TState& L : States) {
    // The blink bit wins over the steady one: with bits 9 and 10 both set Gok blinks, with 10
    // alone it is green, with neither it rests white.
    if (bitTest(S, L.BlinkBit)) {
      Blink(L.Lamp, Green);
    } else {
      Fill(L.Lamp, bitTest(S, L.SteadyBit) ? Green : L.Rest);
    }
  }
  return FBlinking;
}

}  // namespace monitor
