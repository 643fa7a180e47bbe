// The production test page against the fake controller on the virtual clock: preset files
// from the model's folder, the clock of the schedule tests, the idle mode in word 34 and the
// automatic upload one second later; presets that cannot be had change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "factory/preset_table.h"
#include "params/ini_file.h"
#include "params_fixture.h"

using namespace paramstest;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

constexpr const char* Quarta = "SpeedButton58";
constexpr const char* QuartaCaption =
    "P15 Motor convencional, com pickup, com pressostato e termostato - Partida Períodica - "
    "Quarta, com Carga";

class Presets : public ParamsFixture {
 protected:
  // The suite runs in <tmp>/A/B, so the presets of a model live in <tmp>/A/<suffix>.
  void Start(std::uint16_t Model = plant::Model) {
    Platform.WorkDir = Folder / "A/B";
    fs::create_directories(Platform.WorkDir);
    SetHold(0, Model);
    // Word 34, the idle mode the page sets, within the limits a controller gives it (the
    // fake's own pattern, word .. 1000 + word, would leave every mode outside them).
    Controller->Set(1234, {0});
    Controller->Set(2234, {3});
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Download());
    // These cases look at what the presets write; the read-back that follows a checked
    // upload has a case of its own below. As-found copies go to the test's folder.
    Form->Uploads.Verify = false;
    Form->Uploads.BackupRoot = Folder / "backups";
    Form->Files.abrirClick({true, false, true});  // Ctrl+Shift: the production test page
    From = Controller->QueryCount();
  }
  std::string PresetFolder() const { return Form->Ident.caminho; }
  // A preset of the controller's own set with some words changed, in the model's folder.
  std::string WritePreset(const std::string& File, const std::map<int, std::uint16_t>& Words,
                          std::uint16_t Variant = plant::Variant) {
    params::TIniFile Ini;
    Form->Files.SaveSettings(Ini);
    for (const auto& [Word, Value] : Words)
      Ini.WriteInteger("Parametros", "par" + std::to_string(Word), Value);
    Ini.WriteInteger("HoldPar", "Hold1", Variant);
    fs::create_directories(PresetFolder());
    Ini.Save(PresetFolder() + "/" + File);
    return PresetFolder() + "/" + File;
  }
  // The preset button, the second after it and the writes that follow, as the controller
  // received them.
  std::vector<TFakeController::TQuery> Run(const char* Button) {
    Form->Presets.PresetClick(Button);
    Loop.Advance(1000ms);
    EXPECT_TRUE(Settle());
    auto Sent = QueriesFrom(From);
    From = Controller->QueryCount();
    return Sent;
  }
  std::size_t From = 0;
};

struct TScheduleCase {
  const char* Weekday;  // nullptr: none chosen yet, the field at its start value
  const char* Button;
  std::vector<std::uint16_t> Clock;  // empty: no clock write
};
void PrintTo(const TScheduleCase& C, std::ostream* Os) {
  *Os << C.Button;
}

class Schedule : public Presets, public testing::WithParamInterface<TScheduleCase> {};

}  // namespace

// The clock goes first, then block 1 carrying the idle mode; the controller ends up holding
// the preset's words.
TEST_P(Schedule, ThePresetSetsTheTestTimeThenUploads) {
  const auto& C = GetParam();
  Start();
  const auto* P = factory::FindPreset(C.Button);
  ASSERT_NE(P, nullptr);
  WritePreset(P->File + 1, {{5, 432}});
  if (C.Weekday) {
    Form->Presets.WeekdayClick(C.Weekday);
  } else {
    Form->diadoMes = 0;
  }
  const auto Sent = Run(C.Button);
  std::vector<std::string> Expected;
  if (!C.Clock.empty()) Expected.push_back("16 12039 3");
  Expected.push_back("16 5001 54");
  ASSERT_EQ(Describe(Sent), Expected);
  if (!C.Clock.empty()) {
    EXPECT_EQ(Sent[0].Values, C.Clock);
  }
  EXPECT_EQ(Controller->Get(5005), 432);
  EXPECT_EQ(Controller->Get(5034), 0) << "the idle mode at its start";
  EXPECT_EQ(Form->Model["Form1"].Text, P->Caption);
  EXPECT_FALSE(Form->Model["Image2"].Enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Weekdays, Schedule,
    testing::Values(TScheduleCase{"Qua", Quarta, {2565, 2582, 7739}},
                    TScheduleCase{nullptr, "SpeedButton46", {2560, 2582, 7739}},
                    TScheduleCase{"Sab", "SpeedButton68", {2561, 2582, 7739}},
                    TScheduleCase{"Sex", "SpeedButton61", {2567, 2582, 7739}},
                    TScheduleCase{"Qua", "SpeedButton36", {}},
                    TScheduleCase{"Dom", "Button26", {}}),
    [](const testing::TestParamInfo<TScheduleCase>& I) { return std::string(I.param.Button); });

TEST_F(Presets, QuartaNamesTheFileItLoads) {
  Start();
  WritePreset("P15.par", {});
  Run(Quarta);
  EXPECT_EQ(Form->Model["Form1"].Text, QuartaCaption);
}

// Every preset the idle mode follows goes out with it in word 34, even when the preset
// differs from the controller only in later blocks.
TEST_F(Presets, NaParadaUploadsBlockOneWithWordThirtyFourEveryTime) {
  Start();
  WritePreset("P3.par", {{60, 777}, {130, 888}});
  WritePreset("F31.par", {});
  Form->Presets.IdleClick("RadioButton3");
  EXPECT_TRUE(Form->Model["RadioButton3"].Checked);
  EXPECT_FALSE(Form->Model["RadioButton1"].Checked);
  for (const char* Button : {"SpeedButton36", "SpeedButton49"}) {
    const auto Sent = Run(Button);
    ASSERT_FALSE(Sent.empty()) << Button;
    EXPECT_EQ(Describe(Sent[0]), "16 5001 54") << Button;
    EXPECT_EQ(Sent[0].Values[33], 2) << Button;
    EXPECT_EQ(Controller->Get(5034), 2);
  }
  EXPECT_EQ(Controller->Get(5060), plant::Parameter(60)) << "the second preset's own words";
  // The hidden entry starts the idle mode over.
  Form->Files.abrirClick({true, false, true});
  EXPECT_EQ(Form->Presets.mlMode, 0);
  EXPECT_TRUE(Form->Model["RadioButton1"].Checked);
}

TEST_F(Presets, AllChangedBlocksFollowInOrder) {
  Start();
  WritePreset("P3.par", {{60, 777}, {130, 888}});
  EXPECT_EQ(Describe(Run("SpeedButton36")),
            (std::vector<std::string>{"16 5001 54", "16 5055 50", "16 5105 35"}));
}

// The automatic upload is an upload like the button's: a copy of what the unit held first,
// then the blocks, then their read-back.
TEST_F(Presets, APresetUploadKeepsACopyAndChecksWhatItSent) {
  Start();
  Form->Uploads.Verify = true;
  WritePreset("P3.par", {{60, 777}, {130, 888}});
  EXPECT_EQ(Describe(Run("SpeedButton36")),
            (std::vector<std::string>{"16 5001 54", "16 5055 50", "16 5105 35", "3 5001 54",
                                      "3 5055 50", "3 5105 35"}));
  EXPECT_TRUE(fs::exists(Form->Uploads.LastCopy)) << Form->Uploads.LastCopy;
  EXPECT_EQ(Form->Uploads.LastCopy.string().rfind(Folder / "backups", 0), 0u);
}

// Presets are made per model; a unit of another variant of it takes them all the same, and
// the caption says that the two differ.
TEST_F(Presets, APresetOfAnotherVariantIsSentAndNamedInTheCaption) {
  Start();
  WritePreset("P3.par", {{5, 432}}, plant::Variant + 4);
  EXPECT_EQ(Describe(Run("SpeedButton36")), std::vector<std::string>{"16 5001 54"});
  EXPECT_EQ(Controller->Get(5005), 432);
  EXPECT_EQ(Form->Model["Form1"].Text,
            "P3 Motor convencional, com pickup, com pressostato e termostato "
            "[variante do preset 7, do controlador 3]");
  Form->Image.Parametro[6] = 9;
  Tick();
  EXPECT_FALSE(Form->Model["Image2"].Enabled) << "the button still never sends another variant";
}

TEST_F(Presets, TheTorvanBPresetComesFromTheBryFolderBesideTheSuite) {
  Start(0x6805);
  EXPECT_EQ(PresetFolder(), Folder / "A/Bry");
  const std::string Path = WritePreset("P3.par", {{5, 432}});
  EXPECT_EQ(Path, Folder / "A/Bry/P3.par");
  EXPECT_EQ(Describe(Run("SpeedButton36")), std::vector<std::string>{"16 5001 54"});
  EXPECT_EQ(Form->Model["avisoPreset"].Text, "Preset carregado: " + Path);
}

namespace {
struct TBadCase {
  const char* Name;
  const char* Expected;  // in the page's message
  void (*Make)(const std::string& Path);
};
void PrintTo(const TBadCase& C, std::ostream* Os) {
  *Os << C.Name;
}
class BadPreset : public Presets, public testing::WithParamInterface<TBadCase> {};
}  // namespace

TEST_P(BadPreset, IsReportedAndChangesNothing) {
  Start();
  Form->Presets.WeekdayClick("Qua");
  const std::string Path = PresetFolder() + "/P15.par";
  fs::create_directories(PresetFolder());
  GetParam().Make(Path);
  Form->Image.Parametro[5] = 1234;  // an edit of the user's that is not the preset's
  const auto Before = Form->Image.Parametro;
  const auto Hold = Form->Image.Hold;
  EXPECT_FALSE(Form->Presets.PresetClick(Quarta));
  const std::string& Message = Form->Model["avisoPreset"].Text;
  EXPECT_NE(Message.find(GetParam().Expected), std::string::npos) << Message;
  EXPECT_NE(Message.find(Path), std::string::npos) << Message;
  EXPECT_NE(Message.find("Nada foi enviado"), std::string::npos) << Message;
  EXPECT_FALSE(Form->Files.enviaGira);
  EXPECT_FALSE(Form->Timers.timerGira.Enabled());
  Loop.Advance(1000ms);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(QueriesFrom(From).empty()) << "neither the clock nor any block";
  EXPECT_EQ(Form->Image.Parametro, Before);
  EXPECT_EQ(Form->Image.Hold, Hold);
  EXPECT_EQ(Form->Model["Form1"].Text, "Torvan-Series Suite");
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabItem11") << "the page stays open";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadPreset,
    testing::Values(
        TBadCase{"Missing", "não encontrado", [](const std::string&) {}},
        TBadCase{"Folder", "não encontrado", [](const std::string& P) { fs::create_directory(P); }},
        // Refused as the open button refuses it.
        TBadCase{"NoParameters", "não é um arquivo de parâmetros",
                 [](const std::string& P) { WriteBytes(P, "[HoldPar]\r\nHold0=26631\r\n"); }},
        TBadCase{"NoParameterWords", "não é um arquivo de parâmetros",
                 [](const std::string& P) {
                   WriteBytes(P, "[HoldPar]\r\nHold0=26631\r\nHold1=3\r\n[Parametros]\r\nx=1\r\n");
                 }},
        // Loading it would put a block of zeros in place of the controller's identification.
        TBadCase{"OnlyParameters", "sem identificação do controlador",
                 [](const std::string& P) { WriteBytes(P, "[Parametros]\r\npar1=150\r\n"); }},
        TBadCase{"NoModelWord", "sem identificação do controlador",
                 [](const std::string& P) {
                   WriteBytes(P, "[HoldPar]\r\nHold1=3\r\n[Parametros]\r\npar1=150\r\n");
                 }},
        TBadCase{"AnotherModel", "de outro modelo: ",
                 [](const std::string& P) {
                   WriteBytes(
                       P, "[HoldPar]\r\nHold0=26629\r\nHold1=3\r\n[Parametros]\r\npar1=150\r\n");
                 }},
        TBadCase{"TooLarge", "ilegível",
                 [](const std::string& P) {
                   WriteBytes(P, "[Parametros]\r\npar1=1\r\n");
                   fs::resize_file(P, params::TIniFile::MaxBytes + 1);
                 }}),
    [](const testing::TestParamInfo<TBadCase>& I) { return I.param.Name; });

// A unit without a preset folder connected after one with a folder gets none of that
// folder's presets.
TEST_F(Presets, AHaldenConnectedAfterATorvanCGetsNoneOfItsPresets) {
  Start();
  WritePreset("P3.par", {{5, 4321}});
  Form->Link.BUTTON1Click();  // disconnect
  Loop.RunPending();
  SetHold(0, 0x6808);
  ASSERT_TRUE(Connect());
  EXPECT_EQ(Form->Ident.contrModel, "Halden");
  EXPECT_EQ(PresetFolder(), "");
  From = Controller->QueryCount();
  EXPECT_FALSE(Form->Presets.PresetClick("SpeedButton36"));
  EXPECT_NE(Form->Model["avisoPreset"].Text.find("Nenhuma pasta"), std::string::npos);
  Loop.Advance(1000ms);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(QueriesFrom(From).empty());
  EXPECT_EQ(Controller->Get(5005), plant::Parameter(5));
}

TEST_F(Presets, AModelWithoutPresetFolderGetsNone) {
  Start();
  Form->Ident.caminho.clear();
  EXPECT_FALSE(Form->Presets.PresetClick("SpeedButton36"));
  EXPECT_NE(Form->Model["avisoPreset"].Text.find("Nenhuma pasta"), std::string::npos);
  Loop.Advance(1000ms);
  ASSERT_TRUE(Settle());
  EXPECT_TRUE(QueriesFrom(From).empty());
}

TEST_F(Presets, TheScriptPageOpensOnlyWithTheLinkOpen) {
  Start();
  Form->Presets.IdleClick("RadioButton4");
  Form->ReadCycle.Image1Click({true, false, true});
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabTest");
  EXPECT_EQ(Form->Presets.mlMode, 0);
  EXPECT_TRUE(Form->WriteCycle.savepar1);
  Form->Link.ModbusConnection1.Close();
  Loop.RunPending();
  Form->Model["Tabcontrol1"].ActivePage = "TabItem1";
  Form->ReadCycle.Image1Click({true, false, true});
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabItem1");
}

TEST(PresetTable, EveryButtonIsThereOnceWithAFileOfItsFolder) {
  std::set<std::string> Seen;
  int Clock = 0;
  for (const auto& P : factory::Presets()) {
    EXPECT_TRUE(Seen.insert(P.Button).second) << P.Button;
    EXPECT_EQ(P.File[0], '/') << P.Button;
    EXPECT_TRUE(std::string(P.File).ends_with(".par")) << P.Button;
    // The caption begins with the file's name, but on the test-script page.
    if (P.Section != factory::TPresetSection::Script) {
      const std::string Name(P.File + 1, std::string(P.File).size() - 5);
      EXPECT_EQ(std::string(P.Caption).substr(0, Name.size() + 1), Name + " ") << P.Button;
    }
    Clock += P.Clock;
  }
  EXPECT_EQ(Seen.size(), 90u);
  EXPECT_EQ(Clock, 19);
}
