// The upload's way in against the fake controller on the virtual clock: the as-found copy
// before anything is sent, the read-back check after the last block, and what happens when
// no copy can be written.
#include <gtest/gtest.h>

#include <filesystem>

#include "params/backups.h"
#include "params/ini_file.h"
#include "params/upload_check.h"
#include "params_fixture.h"

using namespace paramstest;
using TWithoutCopy = params::TSafeUpload::TWithoutCopy;

namespace {

class SafeUpload : public ParamsFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Connect());
    ASSERT_TRUE(Download());
    Form->Uploads.BackupRoot = Folder / "backups";
    From = Controller->QueryCount();
  }
  // One tick, then the upload as IfNoCopy says, run to the end; the requests it made.
  std::vector<std::string> Upload(TWithoutCopy IfNoCopy = TWithoutCopy::Ask) {
    Tick();
    if (IfNoCopy == TWithoutCopy::Ask) {
      Form->Uploads.Image2Click();
    } else {
      Form->Uploads.Upload(IfNoCopy);
    }
    EXPECT_TRUE(Settle());
    auto Sent = Describe(QueriesFrom(From));
    From = Controller->QueryCount();
    return Sent;
  }
  std::vector<params::TBackupFolder::TEntry> Copies() const {
    return params::TBackupFolder(Folder / "backups").List();
  }
  std::size_t From = 0;
};

}  // namespace

TEST_F(SafeUpload, TheCopyHoldsWhatTheControllerHeldAndTheBlocksAreReadBack) {
  auto& I = Form->Image;
  // A file of the same variant replaces the limits and names in the image; the copy must
  // still have the controller's own.
  params::TIniFile Other;
  params::TParameterImage::THold Hold = I.Hold;
  params::TParameterImage Set(Hold);
  Set.minVal = I.minVal;
  Set.maxVal = I.maxVal;
  Set.minVal[1] = 9;
  Set.StringEA[0] = "Outro nome";
  for (int K = 1; K <= 140; ++K) Set.Parametro[K] = I.Parametro[K];
  Set.Parametro[5] = 424;
  params::WriteParameterSet(Other, Set);
  Form->Files.LoadSettings(Other);
  I.feriado[4] = 100;

  EXPECT_EQ(Upload(),
            (std::vector<std::string>{"16 5001 54", "16 14080 17", "3 5001 54", "3 14080 16"}));
  EXPECT_TRUE(Platform.Questions.empty());
  const auto C = Copies();
  ASSERT_EQ(C.size(), 1u);
  EXPECT_EQ(C[0].Controller, Form->Model["modulo"].Text);
  EXPECT_EQ(Form->Uploads.LastCopy, C[0].Path);
  const auto Copy = params::TIniFile::Load(C[0].Path);
  EXPECT_EQ(Copy.ReadInteger("Parametros", "par5", -1), plant::Parameter(5)) << "as found";
  EXPECT_EQ(Copy.ReadInteger("MinPar", "minVal1", -1), plant::Lower(1));
  EXPECT_EQ(Copy.ReadString("Entradas Auxiliares", "Item0", ""), "Não Utilizada");
  EXPECT_EQ(Copy.ReadInteger("Curvas", "anCurve3", -1), plant::Curve(3));
  EXPECT_EQ(Copy.ReadInteger("Feriados", "feriado1", -1), 295);
  EXPECT_EQ(Copy.ReadInteger("Feriados", "feriado4", -1), 0);

  EXPECT_EQ(Form->Uploads.Check.State(), params::TUploadCheck::TState::Done);
  EXPECT_TRUE(Form->Uploads.Check.NotTaken().empty());
  EXPECT_EQ(Form->Uploads.Notice, "Envio verificado: o controlador aceitou todos os valores.");
  Tick();
  EXPECT_FALSE(Form->Model["Image2"].Enabled);

  // The next upload starts from what the controller holds now.
  I.Parametro[5] = 434;
  Upload();
  ASSERT_EQ(Copies().size(), 2u);
  EXPECT_EQ(params::TIniFile::Load(Copies()[1].Path).ReadInteger("Parametros", "par5", -1), 424);
}

TEST_F(SafeUpload, AWordTheControllerDidNotTakeIsReportedAndOfferedAgain) {
  auto& I = Form->Image;
  // The controller confirms block 2 but keeps 77 in word 60.
  std::vector<std::uint16_t> Held;
  for (int K = 55; K <= 104; ++K) Held.push_back(K == 60 ? 77 : plant::Parameter(K));
  Controller->SetReply(5055, Held);
  I.Parametro[60] = 900;
  I.Parametro[61] = plant::Parameter(61);
  EXPECT_EQ(Upload(), (std::vector<std::string>{"16 5055 50", "3 5055 50"}));

  const auto& Not = Form->Uploads.Check.NotTaken();
  ASSERT_EQ(Not.size(), 1u);
  EXPECT_EQ(Not[0].Word, 60);
  EXPECT_EQ(Not[0].Sent, 900);
  EXPECT_EQ(Not[0].Held, 77);
  EXPECT_EQ(Not[0].Caption, params::TUploadCheck::Caption(60, false));
  EXPECT_EQ(I.oldPar[60], 77) << "the shadow holds what the controller holds";
  EXPECT_NE(Form->Uploads.Notice.find("não aceitou 1 valor: " + Not[0].Caption), std::string::npos)
      << Form->Uploads.Notice;
  Tick();
  EXPECT_TRUE(Form->Model["Image2"].Enabled) << "the difference is offered again";
}

TEST_F(SafeUpload, WithoutTheCheckOnlyTheBlocksAreWritten) {
  Form->Uploads.Verify = false;
  Form->Image.Parametro[130] = 1;
  EXPECT_EQ(Upload(), (std::vector<std::string>{"16 5105 35"}));
  EXPECT_EQ(Form->Uploads.Check.State(), params::TUploadCheck::TState::Idle);
}

TEST_F(SafeUpload, NothingToSendWritesNoCopy) {
  EXPECT_TRUE(Upload().empty());
  EXPECT_TRUE(Copies().empty());
}

TEST_F(SafeUpload, ACopyThatCannotBeWrittenStopsTheUploadUnlessTheAnswerIsToGoOn) {
  // A file where the folder should be: no user, not even root, can make the folder.
  WriteBytes(Folder / "taken", "x");
  Form->Uploads.BackupRoot = Folder / "taken";
  const struct {
    TWithoutCopy IfNoCopy;
    bool Yes;
    std::size_t Questions;
    bool Sent;
  } Cases[] = {{TWithoutCopy::Ask, false, 1, false},
               {TWithoutCopy::Ask, true, 1, true},
               {TWithoutCopy::Stop, true, 0, false},
               {TWithoutCopy::GoOn, false, 0, true}};
  int Value = 500;
  for (const auto& C : Cases) {
    SCOPED_TRACE(static_cast<int>(C.IfNoCopy));
    Platform.Questions.clear();
    Platform.Yes = {C.Yes};
    Form->Image.Parametro[5] = static_cast<std::uint16_t>(++Value);
    const auto Sent = Upload(C.IfNoCopy);
    EXPECT_EQ(Platform.Questions.size(), C.Questions);
    if (C.Questions) {
      EXPECT_EQ(Platform.Questions[0].rfind("Continuar sem cópia de segurança?", 0), 0u);
      EXPECT_NE(Platform.Questions[0].find("taken"), std::string::npos) << "says why";
    }
    EXPECT_EQ(Sent.empty(), !C.Sent);
    EXPECT_TRUE(Form->Uploads.LastCopy.empty());
    if (!C.Sent) {
      EXPECT_EQ(Form->Uploads.Notice.rfind("Nada foi enviado", 0), 0u) << Form->Uploads.Notice;
      Tick();
      EXPECT_TRUE(Form->Model["Image2"].Enabled) << "the upload is still offered";
    }
  }
}

// Word 1 of a parameter set with its own limits, opened over what the controller holds (its
// limits of word 1: 1 V .. 1001 V). A file's limits may be wider than the unit's, or
// narrower; whichever a new value leaves, the upload, by the button or after a production
// preset, sends nothing, and says which word, its value and both limits.
TEST_F(SafeUpload, AValueOutsideTheSetsOrTheControllersLimitsStopsTheUpload) {
  const struct {
    const char* Name;
    bool Preset;  // the automatic upload after a production preset, not the button
    std::uint16_t Min, Max, Value;
    const char* Says;  // empty: sent
  } Cases[] = {
      {"OutsideTheControllers", false, 0, 2000, 0,
       "Nada foi enviado: 1 valor fora dos limites: Tensão Mínima (palavra 1) = 0 V fora dos "
       "limites (controlador: 1 V … 1001 V; parâmetros: 0 V … 2000 V)."},
      {"OutsideTheSets", false, 1, 150, 200,
       "Nada foi enviado: 1 valor fora dos limites: Tensão Mínima (palavra 1) = 200 V fora dos "
       "limites (controlador: 1 V … 1001 V; parâmetros: 1 V … 150 V)."},
      {"PresetOutsideTheControllers", true, 0, 2000, 1500,
       "Nada foi enviado: 1 valor fora dos limites: Tensão Mínima (palavra 1) = 1500 V fora dos "
       "limites (controlador: 1 V … 1001 V; parâmetros: 0 V … 2000 V)."},
      {"InsideBoth", false, 0, 2000, 200, ""},
  };
  auto& I = Form->Image;
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    Platform.Messages.clear();
    params::TParameterImage::THold Hold = I.Hold;
    params::TParameterImage Set(Hold);
    Set.minVal = I.minVal;
    Set.maxVal = I.maxVal;
    Set.Parametro = I.oldPar;
    Set.minVal[1] = C.Min;
    Set.maxVal[1] = C.Max;
    Set.Parametro[1] = C.Value;
    params::TIniFile File;
    params::WriteParameterSet(File, Set);
    Form->Files.LoadSettings(File);
    Tick();
    if (C.Preset) {
      Form->Uploads.Upload(TWithoutCopy::Ask, params::TSafeUpload::TVariants::Any);
    } else {
      Form->Uploads.Image2Click();
    }
    ASSERT_TRUE(Settle());
    const auto Sent = Describe(QueriesFrom(From));
    From = Controller->QueryCount();
    if (*C.Says) {
      EXPECT_TRUE(Sent.empty()) << Sent.front();
      EXPECT_EQ(Form->Uploads.Notice, C.Says);
      EXPECT_EQ(Platform.Messages, std::vector<std::string>{C.Says});
      EXPECT_TRUE(Copies().empty()) << "nothing to keep a copy for";
      EXPECT_EQ(Controller->Get(5001), plant::Parameter(1));
    } else {
      EXPECT_EQ(Sent, (std::vector<std::string>{"16 5001 54", "3 5001 54"}));
      EXPECT_TRUE(Platform.Messages.empty());
      EXPECT_EQ(Controller->Get(5001), C.Value);
    }
  }
}

// A write of the second block refused or not answered: the upload stops there, says which
// block was written, which not confirmed and which not sent, and the edits stay.
TEST_F(SafeUpload, AStoppedUploadSaysWhatBecameOfEachBlock) {
  using TFault = paramstest::TFakeController::TFault;
  const std::pair<TFault, const char*> Cases[] = {
      {TFault::Exception, "o controlador recusou a escrita (exceção 2)"},
      {TFault::Silent, "o controlador não respondeu"},
  };
  for (const auto& [Fault, Why] : Cases) {
    auto& I = Form->Image;
    for (int W : {5, 60})
      I.Parametro[W] = I.Parametro[W] == I.minVal[W] ? I.maxVal[W] : I.minVal[W];
    I.Parametro[130] = static_cast<std::uint16_t>(I.oldPar[130] + 1);
    const auto Edited = I.Parametro;
    Controller->Fail(16, 5055, Fault, 1);
    EXPECT_EQ(Upload(), (std::vector<std::string>{"16 5001 54", "16 5055 50"})) << Why;
    const auto& Line = Form->Model[params::TSafeUpload::ReportLine];
    EXPECT_TRUE(Line.Visible);
    EXPECT_EQ(Line.Text, "Envio interrompido: " + std::string(Why) +
                             ". Bloco 1 gravado; bloco 2 não confirmado (o controlador pode tê-lo "
                             "gravado ou não); bloco 3 não enviado. As alterações continuam na "
                             "tela: envie de novo quando o controlador responder.");
    EXPECT_EQ(I.Parametro, Edited);
    EXPECT_TRUE(Form->Unsent.Any());
    // Sent again, the rest goes and the line is gone.
    EXPECT_EQ(Upload().front(), "16 5055 50") << Why;
    EXPECT_FALSE(Line.Visible);
    EXPECT_EQ(I.oldPar, I.Parametro);
  }
}
