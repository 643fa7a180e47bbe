#include "factory/production_presets.h"

#include <filesystem>
#include <optional>

#include "files/file_error.h"
#include "params/ini_file.h"
#include "params/parameter_file_format.h"
#include "params/register_map.h"

namespace factory {

namespace {

// Word 34 carries the idle mode; it lies in block 1.
constexpr int IdleModeWord = 34;
// The page's message: a preset that went out, or one that did not.
constexpr std::uint32_t Loaded = 0xFF1E801E;
constexpr std::uint32_t Refused = 0xFFB00020;

std::string ModelText(std::uint16_t Code) {
  const app::TModelInfo* M = app::FindModel(Code);
  return M ? M->Name : "modelo " + std::to_string(Code);
}

// The preset file as a whole, or the reason it cannot be used. Nothing of it reaches the
// image before it has been read completely and found to be a set for the connected model:
// loading replaces the identification block, so a set without one, or another model's,
// would leave the editor and the upload working on a controller that is not there.
std::optional<params::TIniFile> ReadPreset(const std::string& Path, std::uint16_t Model,
                                           std::string& Why) {
  std::error_code Error;
  if (!std::filesystem::is_regular_file(Path, Error)) {
    Why = "Preset não encontrado: " + Path + ". Nada foi enviado.";
    return std::nullopt;
  }
  try {
    params::TIniFile Ini = params::TIniFile::Load(Path);
    const params::TParameterFileCheck Check = params::CheckParameterFile(Ini);
    if (!Check.IsParameterFile()) {
      Why = "Preset recusado: " + params::NaoEArquivoDeParametros(Path) + ". Nada foi enviado.";
      return std::nullopt;
    }
    if (!Check.HasIdentification()) {
      Why = "Preset sem identificação do controlador (Hold0 e Hold1 em [" +
            std::string(params::section::Hold) + "]): " + Path + ". Nada foi enviado.";
      return std::nullopt;
    }
    if (Check.Hold[0] != Model) {
      Why = "Preset de outro modelo: " + Path + " é de " + ModelText(Check.Hold[0]) +
            ", o controlador é " + ModelText(Model) + ". Nada foi enviado.";
      return std::nullopt;
    }
    const auto& Bad = Check.Report.Invalid;
    if (!Bad.empty()) {
      Why = "Preset com valor inválido: " + Path + ", " + params::DescribePt(Bad.front()) +
            ". Nada foi enviado.";
      return std::nullopt;
    }
    return Ini;
  } catch (const files::TFileError& E) {
    Why = "Preset ilegível: " + E.WindowText() + ". Nada foi enviado.";
    return std::nullopt;
  } catch (const std::exception& E) {
    Why = "Preset ilegível: " + Path + " (" + E.what() + "). Nada foi enviado.";
    return std::nullopt;
  }
}

}  // namespace

TProductionPresets::TProductionPresets(app::TFormModel& Model, app::TMainTimers& Timers,
                                       app::TToolBar& ToolBar, app::TIdentification& Ident,
                                       params::TParameterImage& Image,
                                       params::TParameterFiles& Files,
                                       params::TWriteCycle& WriteCycle,
                                       params::TControllerRequests& Requests)
    : FModel(Model),
      FTimers(Timers),
      FToolBar(ToolBar),
      FIdent(Ident),
      FImage(Image),
      FFiles(Files),
      FWriteCycle(WriteCycle),
      FRequests(Requests) {
  for (const TPreset& P : Presets()) FModel.Declare(P.Button, app::Captioned(P.Text));
  for (const TWeekday& D : Weekdays()) FModel.Declare(D.Button, app::Captioned(D.Text));
  for (const TIdleMode& I : IdleModes()) FModel.Declare(I.Button, app::Captioned(I.Text));
  FModel.Declare("Label38", app::Captioned("Script de testes - Produção e CQ"));
  FModel.Declare("avisoPreset");
  FModel.Declare("avisoScript");
  ShowIdleMode();
}

std::string TProductionPresets::PresetPath(const std::string& Folder, const char* File) {
  return Folder + File;
}

const char* TProductionPresets::MessageOf(const TPreset& P) {
  return P.Section == TPresetSection::Script ? "avisoScript" : "avisoPreset";
}

void TProductionPresets::OpenTestPage() {
  mlMode = 0;
  FWriteCycle.savepar1 = true;
  ShowIdleMode();
  FModel["Tabcontrol1"].ActivePage = "TabItem11";
}

void TProductionPresets::OpenScriptPage() {
  if (!FRequests.Open()) return;
  mlMode = 0;
  FWriteCycle.savepar1 = true;
  ShowIdleMode();
  FModel["Tabcontrol1"].ActivePage = "TabTest";
}

bool TProductionPresets::PresetClick(std::string_view Button) {
  const TPreset* P = FindPreset(Button);
  if (!P) return false;
  app::TControl& Notice = FModel[MessageOf(*P)];
  std::string& Message = Notice.Text;
  Notice.TextColor = Refused;
  // A model without a preset folder would read from the root of the disk: no presets there.
  if (FIdent.caminho.empty()) {
    Message = "Nenhuma pasta de presets para este controlador. Nada foi enviado.";
    return false;
  }
  const std::string Path = PresetPath(FIdent.caminho, P->File);
  std::string Why;
  const auto Ini = ReadPreset(Path, FIdent.modeloConectado, Why);
  if (!Ini) {
    Message = Why;
    return false;
  }
  FFiles.enviaGira = true;
  FFiles.LoadSettings(*Ini);
  // Presets are made per model and go to units of any of its variants; the caption says
  // when the two differ, since the upload button then stays off for later changes.
  std::string Caption = P->Caption;
  if (FImage.Hold[1] != FIdent.moduloConectado) {
    Caption += " [variante do preset " + std::to_string(FImage.Hold[1]) + ", do controlador " +
               std::to_string(FIdent.moduloConectado) + "]";
  }
  FModel["Form1"].Text = Caption;
  Message = "Preset carregado: " + Path;
  Notice.TextColor = Loaded;
  if (P->Clock && sendRelogio) sendRelogio();
  return true;
}

void TProductionPresets::timerGiraTimer() {
  FTimers.timerGira.SetEnabled(false);
  FImage.Parametro[IdleModeWord] = mlMode;
  MarkDifferingBlocks();
  if (Upload) {
    Upload();
  } else {
    FWriteCycle.UploadChanged();
  }
  FToolBar.disabUp();
}

void TProductionPresets::MarkDifferingBlocks() {
  // Block 1 carries the idle mode and goes with every preset. The others go when they differ
  // from the controller's copy: the change tracking may not have looked since the preset came.
  FWriteCycle.savepar1 = true;
  bool* Flags[] = {&FWriteCycle.savepar1, &FWriteCycle.savepar2, &FWriteCycle.savepar3,
                   &FWriteCycle.saveFeriado};
  for (const params::TWriteBlock& B : params::WriteBlocks()) {
    bool& Dirty = *Flags[B.Number - 1];
    for (int K = B.First; K <= B.Last && !Dirty; ++K) {
      Dirty = B.Number == 4 ? FImage.feriado[K] != FImage.oldFer[K]
                            : FImage.Parametro[K] != FImage.oldPar[K];
    }
  }
}

void TProductionPresets::IdleClick(std::string_view Button) {
  for (const TIdleMode& I : IdleModes()) {
    if (Button != I.Button) continue;
    mlMode = I.Mode;
    FWriteCycle.savepar1 = true;
    ShowIdleMode();
  }
}

void TProductionPresets::WeekdayClick(std::string_view Button) {
  const TWeekday* Chosen = nullptr;
  for (const TWeekday& D : Weekdays()) {
    if (Button == D.Button) Chosen = &D;
  }
  if (!Chosen) return;
  for (const TWeekday& D : Weekdays()) FModel[D.Button].Checked = &D == Chosen;
  if (OnWeekday) OnWeekday(Chosen->Day);
}

void TProductionPresets::ShowIdleMode() {
  for (const TIdleMode& I : IdleModes()) FModel[I.Button].Checked = I.Mode == mlMode;
}

}  // namespace factory
