#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace factory {

// Where a preset button sits: the three sections of the production test page, or the
// test-script page.
enum class TPresetSection { Starts, Warnings, Failures, Script };

// One preset button: the parameter file it loads from the model's preset folder, the window
// caption it shows and whether it also sets the controller's clock to the fixed test time
// (the schedule tests). Several buttons load the same file.
struct TPreset {
  TPresetSection Section;
  const char* Group;  // the innermost group holding the button
  const char* Button;
  const char* Text;
  const char* File;  // inside the preset folder
  const char* Caption;
  bool Clock;
};

// Every preset button of the production test page and of the test-script page.
std::span<const TPreset> Presets();
const TPreset* FindPreset(std::string_view Button);

// The weekday group: the first seven days of October 2022 fall on these weekdays, so the day
// of the month names the weekday of the fixed test date.
struct TWeekday {
  const char* Button;
  const char* Text;
  std::uint8_t Day;
};
std::span<const TWeekday> Weekdays();

// The idle group ("Marcha-Lenta"): the mode the automatic upload writes into word 34.
struct TIdleMode {
  const char* Button;
  const char* Text;
  std::uint16_t Mode;
};
std::span<const TIdleMode> IdleModes();

}  // namespace factory
