/*
 * Moves parameter sets and sensor curves between INI files and the shared image, through the
 * platform's file dialogs. An open loads the file and checks it apart from the image; only a file
 * that passes goes on to LoadSettings or LoadSensorSettings, which overwrite the image and then
 * run the editor hooks. Both saves run through SaveAs, which takes the step that fills the INI as
 * a callback. The sensor dialogs have empty filters until SetSensorQuantity has been given a code
 * it knows.
 */
#include "params/parameter_files.h"

#include <exception>

#include "app/output_path.h"
#include "files/file_error.h"

namespace params {

namespace {
struct TSensorKind {
  std::uint16_t Quantity;
  const char* Filter;
  const char* Extension;
};
constexpr TSensorKind SensorKinds[] = {
    {2, "Sensor Temperatura|*.tsr", ".tsr"},
    {4, "Sensor Pressão|*.psr", ".psr"},
    {6, "Sensor Combustível|*.fsr", ".fsr"},
};
}  // namespace

// The arguments other than Model, Platform and Timers are held by reference too, so all six must
// outlive this object.
TParameterFiles::TParameterFiles(app::TFormModel& Model, app::TPlatform& Platform,
                                 app::TMainTimers& Timers, app::TIdentification& Ident,
                                 TParameterImage& Image, TEditorHooks& Editor)
    : FModel(Model),
      FPlatform(Platform),
      FTimers(Timers),
      FIdent(Ident),
      FImage(Image),
      FEditor(Editor) {
  FModel.Declare("invertSensor", app::Captioned("Inverso"));
}

// Ctrl and Shift are tested first, so holding Ctrl, Shift and Alt opens the production page. With
// no MayDiscard set, the file dialog comes up without a question; open() itself never asks.
void TParameterFiles::abrirClick(app::TModifiers Keys) {
  if (Keys.Ctrl && Keys.Shift) {
    if (OnProductionPage) OnProductionPage();
  } else if (Keys.Ctrl && Keys.Alt) {
    if (OnCalibrationPage) OnCalibrationPage();
  } else if (!MayDiscard || MayDiscard()) {
    open();
  }
}

void TParameterFiles::open() {
  const auto Path = FPlatform.OpenFileDialog("OpenDialog1", OpenDialog1Filter);
  if (!Path) return;
  TIniFile Ini;
  try {
    Ini = TIniFile::Load(*Path);
  } catch (const files::TFileError& E) {
    Refuse(E.WindowText());
    return;
  } catch (const std::exception& E) {
    Refuse("Não foi possível ler " + *Path + " (" + E.what() + ")");
    return;
  }
  // Loading replaces the identification block and every word: a file that is no parameter
  // set would leave defaults in their place.
  const TParameterFileCheck Check = CheckParameterFile(Ini);
  if (!Check.IsParameterFile()) {
    Refuse(NaoEArquivoDeParametros(*Path));
    return;
  }
  // Missing keys do not stop the load, since ReadParameterSet gives them defaults; only unusable
  // values do.
  if (!Check.Report.Invalid.empty()) {
    RefuseBadValues(*Path, Check.Report);
    return;
  }
  LoadSettings(Ini);
  Tell("Parâmetros abertos de " + *Path);
}

void TParameterFiles::Tell(const std::string& Text) {
  if (OnNotice) OnNotice(Text);
}

void TParameterFiles::Refuse(const std::string& Text) {
  Tell(Text);
  FPlatform.ShowMessage(Text);
}

void TParameterFiles::RefuseBadValues(const std::string& Path, const TReadReport& Report) {
  const auto& Bad = Report.Invalid;
  std::string Text = Path + " não foi aberto: " + DescribePt(Bad.front());
  // The first bad value is already named in the text, so three bad values give "(e mais 2)".
  if (Bad.size() > 1) Text += " (e mais " + std::to_string(Bad.size() - 1) + ")";
  Refuse(Text + ".");
}

void TParameterFiles::salvarClick() {
  SaveDialog1Filter = ParameterFilter;
  // From the first click here on, the open dialog uses the save filter in place of its initial
  // one.
  OpenDialog1Filter = SaveDialog1Filter;
  save();
}

void TParameterFiles::save() {
  const std::string Path = SaveAs("SaveDialog1", SaveDialog1Filter, ParameterExtension,
                                  [this](TIniFile& Ini) { SaveSettings(Ini); });
  if (!Path.empty()) Tell("Parâmetros salvos em " + Path);
}

void TParameterFiles::save_SensorClick() {
  const std::string Path = SaveAs("saveSensor", saveSensorFilter, extension,
                                  [this](TIniFile& Ini) { SaveSensorSettings(Ini); });
  if (!Path.empty()) Tell("Curva do sensor salva em " + Path);
}

void TParameterFiles::SpeedButton3Click() {
  const auto Path = FPlatform.OpenFileDialog("opensensor", opensensorFilter);
  if (!Path) return;
  TIniFile Ini;
  try {
    Ini = TIniFile::Load(*Path);
  } catch (const files::TFileError& E) {
    Refuse(E.WindowText());
    return;
  } catch (const std::exception& E) {
    Refuse("Não foi possível ler " + *Path + " (" + E.what() + ")");
    return;
  }
  // Looked at before the curve on screen is touched: a point cut short would be drawn, and
  // could be sent, as another value.
  TSensorPoints Points{};
  bool Inverse = false;
  const TReadReport Report = ReadSensorCurve(Ini, Points, Inverse);
  if (!Report.Invalid.empty()) {
    RefuseBadValues(*Path, Report);
    return;
  }
  LoadSensorSettings(Ini);
  Tell("Curva do sensor aberta de " + *Path);
}

// Returns an empty string when the dialog is cancelled, the target is refused or the write fails;
// the callers then announce no save.
std::string TParameterFiles::SaveAs(const char* Dialog, const std::string& Filter,
                                    const std::string& Extension,
                                    const std::function<void(TIniFile&)>& Fill) {
  const auto Name = FPlatform.SaveFileDialog(Dialog, Filter);
  if (!Name) return {};
  const app::TSaveTarget Target = app::SaveTarget(*Name, Extension);
  if (!Target.Problem.empty()) {
    Refuse(Target.Problem);
    return {};
  }
  TIniFile Ini;
  // Fill runs only once the target is accepted, so a cancelled or refused save does not run the
  // editor's makeSender hook.
  Fill(Ini);
  try {
    Ini.Save(Target.Path);
  } catch (const files::TFileError& E) {
    Refuse(E.WindowText() + ". Nada foi gravado.");
    return {};
  }
  return Target.Path;
}

std::string TParameterFiles::WithExtension(const std::string& Name, const std::string& Extension) {
  return app::WithExtension(Name, Extension);
}

void TParameterFiles::SetSensorQuantity(std::uint16_t Quantity) {
  for (const auto& K : SensorKinds) {
    if (K.Quantity != Quantity) continue;
    opensensorFilter = saveSensorFilter = K.Filter;
    extension = K.Extension;
  }
}

void TParameterFiles::SaveSettings(TIniFile& Ini) {
  WriteParameterSet(Ini, FImage);
}

// Checks nothing before it writes into the image: a caller that wants to refuse a file must do so
// first, as open() does. The report comes too late for that.
TReadReport TParameterFiles::LoadSettings(const TIniFile& Ini) {
  TReadReport Report = ReadParameterSet(Ini, FImage);
  // The set in the image is now the file's; the upload stays off unless it is the
  // connected controller's variant.
  FIdent.moduloAberto = FImage.Hold[1];
  TEditorHooks::Run(FEditor.fillEaux);
  TEditorHooks::Run(FEditor.fillSaux);
  TEditorHooks::Run(FEditor.fillMotors);
  if (OnSetLoaded) OnSetLoaded(Ini);
  if (enviaGira) {
    // Cleared before the timer starts, so one request starts it once and a later open does not.
    enviaGira = false;
    FTimers.timerGira.SetEnabled(true);
  }
  return Report;
}

void TParameterFiles::SaveSensorSettings(TIniFile& Ini) {
  // Runs before the write because the file takes its points from ANsender, so anything the hook
  // puts there is saved.
  TEditorHooks::Run(FEditor.makeSender);
  WriteSensorCurve(Ini, FImage.ANsender, FModel["invertSensor"].Checked);
}

TReadReport TParameterFiles::LoadSensorSettings(const TIniFile& Ini) {
  FModel["okSensor"].Visible = true;
  bool Inverse = false;
  TReadReport Report = ReadSensorCurve(Ini, FImage.ANsender, Inverse);
  // Set before fillSensor runs, so the hook finds the file's points and its inverse flag together.
  FModel["invertSensor"].Checked = Inverse;
  TEditorHooks::Run(FEditor.fillSensor);
  return Report;
}

}  // namespace params
