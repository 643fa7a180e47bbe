#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/form_model.h"
#include "app/identification.h"
#include "app/main_timers.h"
#include "app/tool_bar.h"
#include "factory/preset_table.h"
#include "params/controller_requests.h"
#include "params/parameter_files.h"
#include "params/parameter_image.h"
#include "params/write_cycle.h"

namespace factory {

// The production test page and the test-script page: each preset button loads a prepared
// parameter file from the connected model's preset folder, names it in the window caption,
// and one second later the automatic upload writes what differs, with the idle mode chosen
// on the page in word 34. Schedule presets also set the controller's clock to the fixed test
// time on the weekday chosen.
//
// A preset that cannot be had (no folder, no file, a file that cannot be read or holds no
// parameter words, one that does not say which model it is for or is another model's) is
// reported on its page and changes nothing: the image stays as it was and nothing is
// uploaded.
class TProductionPresets {
 public:
  TProductionPresets(app::TFormModel& Model, app::TMainTimers& Timers, app::TToolBar& ToolBar,
                     app::TIdentification& Ident, params::TParameterImage& Image,
                     params::TParameterFiles& Files, params::TWriteCycle& WriteCycle,
                     params::TControllerRequests& Requests);

  // The hidden entries: Ctrl+Shift on the open button (the test page) and on the download
  // button with the link open (the test-script page).
  void OpenTestPage();
  void OpenScriptPage();

  // Any preset button of either page, by its name; false when nothing was loaded.
  bool PresetClick(std::string_view Button);
  // The one-shot automatic upload after a preset.
  void timerGiraTimer();
  // The idle group (RadioButton1..4) and the weekday group (Sab, Dom, seg, Ter, Qua, Qui, Sex).
  void IdleClick(std::string_view Button);
  void WeekdayClick(std::string_view Button);

  // The preset folder joined with a file name of the table ("/P3.par").
  static std::string PresetPath(const std::string& Folder, const char* File);
  // The page's message line of a preset's page.
  static const char* MessageOf(const TPreset& P);

  // Set by the window: the clock write of the fixed test time on the weekday it keeps, and
  // the weekday chosen.
  std::function<void()> sendRelogio;
  std::function<void(std::uint8_t Day)> OnWeekday;
  // The automatic upload, set by the window so that it keeps an as-found copy and checks
  // what it sent like every other upload; unset, the changed blocks are written directly.
  std::function<void()> Upload;

  std::uint16_t mlMode = 0;

 private:
  void ShowIdleMode();
  void MarkDifferingBlocks();

  app::TFormModel& FModel;
  app::TMainTimers& FTimers;
  app::TToolBar& FToolBar;
  app::TIdentification& FIdent;
  params::TParameterImage& FImage;
  params::TParameterFiles& FFiles;
  params::TWriteCycle& FWriteCycle;
  params::TControllerRequests& FRequests;
};

}  // namespace factory
