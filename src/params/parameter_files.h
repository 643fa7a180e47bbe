#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/form_model.h"
#include "app/identification.h"
#include "app/main_timers.h"
#include "app/platform.h"
#include "params/editor_hooks.h"
#include "params/ini_file.h"
#include "params/parameter_file_format.h"
#include "params/parameter_image.h"

namespace params {

// The open and save buttons of parameter sets and the sensor-curve file buttons. A file that
// is not a parameter set (a binary, an empty file, no parameter word), that cannot be read, or
// that has a value line which is not cleanly one number (junk after it, a stray carriage
// return in it, a last line cut short), is refused with one message and the image stays as it
// was; keys a parameter set does not have fall back to defaults. A save goes where app::SaveTarget
// says (the extension added; a device or a folder refused); a save that fails writes nothing
// and says why in the window's Portuguese, as a failed read does. What was saved or opened is told
// through OnNotice.
class TParameterFiles {
 public:
  static constexpr const char* ParameterFilter = "Parametros |*.par";
  static constexpr const char* ParameterExtension = ".par";

  TParameterFiles(app::TFormModel& Model, app::TPlatform& Platform, app::TMainTimers& Timers,
                  app::TIdentification& Ident, TParameterImage& Image, TEditorHooks& Editor);

  // The open button; with Ctrl and Shift the production test page, with Ctrl and Alt the
  // calibration page instead.
  void abrirClick(app::TModifiers Keys);
  void open();
  void salvarClick();
  void save();
  void save_SensorClick();   // "Salvar Sensor"
  void SpeedButton3Click();  // "Meus Sensores"

  // The file side of the curve editor's quantity (2 temperature, 4 pressure, 6 fuel level):
  // the sensor dialogs' filter and the extension of sensor files. Other codes change nothing.
  void SetSensorQuantity(std::uint16_t Quantity);

  void SaveSettings(TIniFile& Ini);
  TReadReport LoadSettings(const TIniFile& Ini);
  void SaveSensorSettings(TIniFile& Ini);
  TReadReport LoadSensorSettings(const TIniFile& Ini);

  // A picked name gets the extension unless its last four characters already are it
  // (compared exactly): config and config.par give config.par, config.PAR gives config.PAR.par.
  static std::string WithExtension(const std::string& Name, const std::string& Extension);

  // Dialog state.
  std::string OpenDialog1Filter = "Parametros Torvan|*.Par";
  std::string SaveDialog1Filter = ParameterFilter;
  std::string opensensorFilter;
  std::string saveSensorFilter;
  // Extension of sensor files for the quantity being edited. Parameter sets always get
  // ".par": one shared text would give a sensor curve saved after a parameter set the
  // extension ".par", and it could no longer be found under its own filter.
  std::string extension;
  // A production preset asked for an upload once its file is loaded.
  bool enviaGira = false;

  std::function<void()> OnProductionPage;
  std::function<void()> OnCalibrationPage;
  // Whether the image may be replaced: opening a set asks before edits not yet sent go.
  std::function<bool()> MayDiscard;
  // A parameter set was loaded from a file (the open button, a preset, the command line).
  std::function<void(const TIniFile&)> OnSetLoaded;
  // "Parâmetros salvos em ..." and the like, for the status line.
  std::function<void(const std::string&)> OnNotice;

 private:
  // The saved file's path.
  std::string SaveAs(const char* Dialog, const std::string& Filter, const std::string& Extension,
                     const std::function<void(TIniFile&)>& Fill);
  void Tell(const std::string& Text);
  void Refuse(const std::string& Text);
  // A file with a value line that is not cleanly one number, named by its first such line.
  void RefuseBadValues(const std::string& Path, const TReadReport& Report);

  app::TFormModel& FModel;
  app::TPlatform& FPlatform;
  app::TMainTimers& FTimers;
  app::TIdentification& FIdent;
  TParameterImage& FImage;
  TEditorHooks& FEditor;
};

}  // namespace params
