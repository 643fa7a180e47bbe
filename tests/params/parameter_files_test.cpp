// Parameter and sensor files through the window's buttons, with scripted file dialogs.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "params/ini_file.h"
#include "params/parameter_file_format.h"
#include "params/text_encoding.h"
#include "params_fixture.h"

using namespace paramstest;

namespace {

const std::string Legacy = std::string(TORVAN_PARAMS_DATA) + "/legacy_1252.par";

// Splits at CRLF only, so a lone CR or LF would stay visible inside a line. The end of the last
// line adds no empty entry: "a\r\nb\r\n" gives a and b. Without a final CRLF the rest of the text
// becomes the last line.
std::vector<std::string> Lines(const std::string& Bytes) {
  std::vector<std::string> Out;
  for (std::size_t Pos = 0; Pos < Bytes.size();) {
    const auto End = Bytes.find("\r\n", Pos);
    Out.push_back(Bytes.substr(Pos, End - Pos));
    Pos = End == std::string::npos ? Bytes.size() : End + 2;
  }
  return Out;
}

class Files : public ParamsFixture {
 protected:
  // Opens Path through the open button as the user would.
  void Open(const std::string& Path) {
    // The answer is queued before the click, because the dialog is asked while the click is being
    // handled. The empty argument means that no modifier is held.
    Platform.Answers.push_back(Path);
    Form->Files.abrirClick({});
  }
  // Returns the full path, so a test can write a file and open it in one expression.
  std::string Write(const std::string& Name, const std::string& Bytes) {
    WriteBytes(Folder / Name, Bytes);
    return Folder / Name;
  }
};

}  // namespace

// Checks the exact layout of a saved set: the order of the sections, the first and last key of the
// numbered blocks, and the encoding of the names. The image is filled only where a value is looked
// at.
TEST_F(Files, ASavedParameterSetHasTheKeysInTheirOrder) {
  auto& I = Form->Image;
  I.Hold.fill(0);
  I.Hold[0] = 26631;
  // Hold13 is the number of the last input name, not the count: 1 gives Item0 and Item1. The other
  // entries of Hold are 0 here, and the file gets one output name and one engine name.
  I.Hold[13] = 1;
  I.StringEA[0] = "Não Utilizada";
  I.StringEA[1] = "Pressão do Óleo";
  I.StringSA[0] = "Alarme";
  I.StringMot[0] = "Gás";
  I.minVal[140] = 11;
  I.Parametro[1] = 220;
  I.Parametro[140] = 65535;
  Platform.Answers.push_back(Folder / "set");
  Form->Files.salvarClick();

  const auto L = Lines(ReadBytes(Folder / "set.par"));
  // Seven section headers, 25 identification words, three blocks of 140 and the 2 + 1 + 1 names
  // make 456 lines. The check has to stop the test when it fails, since the lines below are read
  // by index up to 455.
  ASSERT_EQ(L.size(), 7u + 25 + 3 * 140 + 2 + 1 + 1);
  // Gives the line index of a header. One that is missing gives the number of lines, 456, which
  // equals none of the expected positions.
  auto Section = [&](const std::string& Name) {
    return std::find(L.begin(), L.end(), Name) - L.begin();
  };
  EXPECT_EQ(Section("[HoldPar]"), 0);
  EXPECT_EQ(Section("[MinPar]"), 26);
  EXPECT_EQ(Section("[MaxPar]"), 167);
  EXPECT_EQ(Section("[Parametros]"), 308);
  EXPECT_EQ(Section("[Entradas Auxiliares]"), 449);
  EXPECT_EQ(Section("[Sa\xED"
                    "das Auxiliares]"),
            452)
      << "written in Windows-1252";
  EXPECT_EQ(Section("[Motores]"), 454);
  EXPECT_EQ(L[1], "Hold0=26631");
  EXPECT_EQ(L[25], "Hold24=0");
  EXPECT_EQ(L[27], "minVal1=0");
  EXPECT_EQ(L[166], "minVal140=11");
  EXPECT_EQ(L[309], "par1=220");
  EXPECT_EQ(L[448], "par140=65535");
  EXPECT_EQ(L[450], "Item0=N\xE3o Utilizada");
  EXPECT_EQ(L[451], "Item1=Press\xE3o do \xD3leo");
  EXPECT_EQ(L[453], "Item0=Alarme");
  EXPECT_EQ(L[455], "Item0=G\xE1s");
}

namespace {
// Picked is the name the dialog returns, and Written is the one file that must then be in the
// folder.
struct TNameCase {
  const char* Picked;
  const char* Written;
};
// Test names show the name picked, not a dump of the case's bytes.
std::string CaseName(const TNameCase& C) {
  // Test names may hold only letters, digits and underscores, so the dots have to go. The cases
  // config.par and config.PAR still get different names, as the case of the letters is kept.
  std::string N = C.Picked;
  std::replace(N.begin(), N.end(), '.', '_');
  return N;
}
void PrintTo(const TNameCase& C, std::ostream* Os) {
  *Os << CaseName(C);
}
// Files is already a googletest fixture, so only the parameter interface is added. TestWithParam
// would bring in a second testing::Test base.
class NameRule : public Files, public testing::WithParamInterface<TNameCase> {};
}  // namespace

// The comparison with the extension minds the case: config.PAR does not end in .par and is saved
// as config.PAR.par.
TEST_P(NameRule, TheExtensionIsAddedUnlessTheNameEndsInIt) {
  Platform.Answers.push_back(Folder / GetParam().Picked);
  Form->Files.salvarClick();
  EXPECT_TRUE(std::filesystem::exists(Folder / GetParam().Written));
  // Exactly one entry in the folder shows that neither a second file under the picked name nor a
  // temporary one was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder / ""), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, NameRule,
                         testing::Values(TNameCase{"config", "config.par"},
                                         TNameCase{"config.par", "config.par"},
                                         TNameCase{"config.PAR", "config.PAR.par"}),
                         [](const auto& Info) { return CaseName(Info.param); });

TEST_F(Files, AParameterSaveSetsBothDialogFilters) {
  // This is the filter before the first save. The save below replaces it for the open dialog too,
  // even though that save is cancelled.
  EXPECT_EQ(Form->Files.OpenDialog1Filter, "Parametros Torvan|*.Par");
  Form->Files.salvarClick();  // cancelled
  Platform.Answers.push_back(std::nullopt);
  Form->Files.abrirClick({});
  // Both entries are read by index below, so the test must stop if a dialog was not asked.
  ASSERT_EQ(Platform.Asked.size(), 2u);
  EXPECT_EQ(Platform.Asked[0].Dialog, "SaveDialog1");
  EXPECT_EQ(Platform.Asked[0].Filter, "Parametros |*.par");
  EXPECT_EQ(Platform.Asked[1].Dialog, "OpenDialog1");
  EXPECT_EQ(Platform.Asked[1].Filter, "Parametros |*.par");
}

TEST_F(Files, AnExistingWindows1252FileOpensWithItsNames) {
  // Index 4 lies just past the last name that the file restores, so this text shows whether the
  // load touches names beyond Hold13.
  Form->Image.StringEA[4] = "kept";
  Open(Legacy);
  const auto& I = Form->Image;
  EXPECT_EQ(I.Hold[13], 3);
  EXPECT_EQ(I.StringEA[0], "Não Utilizada");
  EXPECT_EQ(I.StringEA[2], "Baixo Nível de Água");
  EXPECT_EQ(I.StringEA[3], "Pressão do Óleo");
  EXPECT_EQ(I.StringEA[4], "kept") << "Hold13 = 3 restores exactly four names";
  EXPECT_EQ(I.StringSA[1], "Alarme Geral");
  EXPECT_EQ(I.StringMot[1], "Eletrônico");
  EXPECT_EQ(I.Parametro[1], 201);
  EXPECT_EQ(I.Parametro[140], 340);
  EXPECT_EQ(I.minVal[105], 105);
  EXPECT_EQ(I.maxVal[105], 1105);
  EXPECT_EQ(Form->Ident.moduloAberto, 3);
}

// The fields are filled first, so that a default is seen to replace an old value. Hold13 is
// missing too and reads 0, so one name of each kind is restored, and a name that is not in the
// file becomes a single blank.
TEST_F(Files, MissingKeysGiveTheirDefaults) {
  auto& I = Form->Image;
  I.StringEA[0] = I.StringSA[0] = I.StringMot[0] = "before";
  I.minVal[3] = I.Parametro[3] = I.Hold[2] = 9;
  Open(Write("partial.par", "[HoldPar]\r\nHold1=3\r\n[Parametros]\r\npar2=17\r\n"));
  EXPECT_EQ(I.Hold[1], 3);
  EXPECT_EQ(I.Hold[2], 0);
  EXPECT_EQ(I.minVal[3], 0);
  EXPECT_EQ(I.Parametro[2], 17);
  EXPECT_EQ(I.Parametro[3], 0) << "no controller copy yet: 0";
  EXPECT_EQ(I.StringEA[0], " ");
  EXPECT_EQ(I.StringSA[0], " ");
  EXPECT_EQ(I.StringMot[0], " ");
}

// What a file does not give, or gives as something other than a word, is the controller's
// value: it is never sent.
TEST_F(Files, WordsAFileDoesNotGiveAreNeverUploaded) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  // Three values are no words: 70000 is above 65535, abc is no number and -1 is negative. Two are
  // taken: 0x10 as 16, and 12 with the blanks around it dropped.
  const auto Report = Form->Files.LoadSettings(params::TIniFile::Parse(
      "[HoldPar]\nHold1=3\n[Parametros]\npar5=70000\npar6=abc\npar7=-1\npar8=0x10\npar60= 12 \n"));
  EXPECT_EQ(Report.Invalid.size(), 3u);
  EXPECT_EQ(Report.Parameters, 2);
  const auto& I = Form->Image;
  // Words 5 to 7 were given but not valid, and 9 and 139 were not given. Both kinds keep the value
  // from the download.
  for (int W : {5, 6, 7, 9, 139}) EXPECT_EQ(I.Parametro[W], plant::Parameter(W)) << W;
  EXPECT_EQ(I.Parametro[8], 16);
  EXPECT_EQ(I.Parametro[60], 12);
  // Marks the end of the download in the log, so that only the queries of the upload are compared.
  const auto From = Controller->QueryCount();
  Tick();
  Form->WriteCycle.Image2Click();
  ASSERT_TRUE(Settle());
  // Each entry reads function, start register and count. Word 8 changed in block 1 (words 1 to 54)
  // and word 60 in block 2 (words 55 to 104). Block 3, from word 105 on, holds no change and is
  // not written.
  EXPECT_EQ(Describe(QueriesFrom(From)), (std::vector<std::string>{"16 5001 54", "16 5055 50"}));
  // The upload writes whole blocks, so register 5005 was written as well. It must have been sent
  // the controller's own value and not something made from 70000.
  EXPECT_EQ(Controller->Get(5005), plant::Parameter(5));
  EXPECT_EQ(Controller->Get(5008), 16);
}

namespace {
// The fixed seed gives the same bytes on each run, so a failure can be repeated.
std::string Garbage(std::size_t Size) {
  std::mt19937 Gen(7);
  std::string S(Size, '\0');
  for (auto& C : S) C = static_cast<char>(Gen());
  return S;
}
// Bytes is a std::string so that the cases with zero bytes keep their full length.
struct TBadFileCase {
  const char* Name;
  std::string Bytes;
};
void PrintTo(const TBadFileCase& C, std::ostream* Os) {
  *Os << C.Name;
}
class BadFile : public Files, public testing::WithParamInterface<TBadFileCase> {};
}  // namespace

// Loading a file replaces the identification block, the limits and every word; a file that is
// no parameter set is refused as a whole, with one message, and the image stays as it was.
TEST_P(BadFile, IsRefusedWithOneMessageAndTheImageStaysAsItWas) {
  // The image gets recognizable values in each part that a load would replace, so that a load
  // which is only partly undone is noticed.
  auto& I = Form->Image;
  I.Hold[0] = plant::Model;
  I.Hold[1] = plant::Variant;
  I.maxVal[1] = 250;
  I.Parametro[100] = 77;
  I.StringEA[0] = "Alarme";
  Form->Ident.moduloAberto = plant::Variant;
  // These are copies and not references, as they have to hold the state from before the click.
  const auto Hold = I.Hold;
  const auto Words = I.Parametro;
  std::vector<std::string> Notices;
  // The notices are collected apart from the message boxes, so that the two can be compared at the
  // end.
  Form->Files.OnNotice = [&](const std::string& T) { Notices.push_back(T); };
  const std::string Path = Write("bad.par", GetParam().Bytes);
  Open(Path);
  EXPECT_EQ(I.Hold, Hold);
  EXPECT_EQ(I.Parametro, Words);
  EXPECT_EQ(I.maxVal[1], 250);
  EXPECT_EQ(I.StringEA[0], "Alarme");
  EXPECT_EQ(Form->Ident.moduloAberto, plant::Variant);
  ASSERT_EQ(Platform.Messages.size(), 1u);
  EXPECT_EQ(Platform.Messages[0], Path +
                                      " não é um arquivo de parâmetros: nenhuma palavra "
                                      "par1..par139 em [Parametros]");
  EXPECT_EQ(Notices, Platform.Messages) << "the status line says the same";
}

// The kinds run from no text at all to a well-formed file of another sort. In the last one the
// section and the key are right but the value is no word, and without one usable word the file
// still counts as no parameter set.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BadFile,
    testing::Values(TBadFileCase{"empty", ""}, TBadFileCase{"binary", Garbage(4096)},
                    TBadFileCase{"zeros", std::string(1000, '\0')},
                    TBadFileCase{"identification only", ReadBytes(Legacy).substr(0, 30)},
                    TBadFileCase{"one long line", std::string(200000, 'x')},
                    TBadFileCase{"a sensor curve", "[ANsenderPar]\r\nANsender0=5\r\n"},
                    TBadFileCase{"words that are no words", "[Parametros]\r\npar1=abc\r\n"}),
    [](const auto& Info) {
      // Test names may not contain blanks, so they become underscores.
      std::string N = Info.param.Name;
      std::replace(N.begin(), N.end(), ' ', '_');
      return N;
    });

namespace {
// File also selects the button: set.par goes through the parameter button, another name through
// the sensor button.
struct TValueLineCase {
  const char* Name;
  const char* File;  // "set.par" or a sensor file
  std::string Bytes;
  const char* Says;  // after "<path> não foi aberto: "
};
void PrintTo(const TValueLineCase& C, std::ostream* Os) {
  *Os << C.Name;
}
class ValueLine : public Files, public testing::WithParamInterface<TValueLineCase> {};

const std::string SetHead = "[HoldPar]\r\nHold1=3\r\n[Parametros]\r\npar2=17\r\n";
const std::string CurveHead = "[ANsenderPar]\r\nANsender0=12\r\n";
}  // namespace

// A value line that is not cleanly one number would be taken as another value (4095 cut to
// "40" reads 40): the open buttons refuse the file, naming the line, and the image and the
// curve on screen stay as they were.
TEST_P(ValueLine, ThatIsNotCleanlyOneNumberIsRefusedAndNothingIsTaken) {
  auto& I = Form->Image;
  I.Hold[1] = plant::Variant;
  // Word 2 is given correctly in the file as 17 and must still read 77 afterwards: one bad line
  // keeps the good ones from being taken as well.
  I.Parametro[1] = I.Parametro[2] = I.Parametro[133] = 77;
  I.ANsender.fill(5);
  Form->Ident.moduloAberto = plant::Variant;
  // Hidden first, because opening a curve successfully makes it visible.
  Form->Model["okSensor"].Visible = false;
  const auto Words = I.Parametro;
  const auto Points = I.ANsender;
  const std::string Path = Write(GetParam().File, GetParam().Bytes);
  Platform.Answers.push_back(Path);
  if (std::string(GetParam().File) == "set.par") {
    Form->Files.abrirClick({});
  } else {
    Form->Files.SpeedButton3Click();
  }
  EXPECT_EQ(I.Parametro, Words);
  EXPECT_EQ(I.ANsender, Points);
  EXPECT_EQ(I.Hold[1], plant::Variant);
  EXPECT_FALSE(Form->Model["okSensor"].Visible) << "no curve to send";
  ASSERT_EQ(Platform.Messages.size(), 1u);
  EXPECT_EQ(Platform.Messages[0], Path + " não foi aberto: " + GetParam().Says);
}

// LoneCarriageReturn and LastLineCut hold values that read as valid numbers, 4 and 40, and are
// refused only for the way their lines end. With two bad lines the message names the first and
// counts the rest, hence "(e mais 1)".
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValueLine,
    testing::Values(
        TValueLineCase{"JunkAfterTheNumber", "set.par", SetHead + "par1=12abc\r\n",
                       "linha 5: [Parametros] par1 = 12abc não é um número de 0 a 65535."},
        TValueLineCase{"LoneCarriageReturn", "set.par", SetHead + "par133=4\r095\r\npar1=1\r\n",
                       "linha 5: [Parametros] par133 = 4 é cortado por um retorno de carro (CR) "
                       "isolado no meio da linha."},
        TValueLineCase{"LastLineCut", "set.par", SetHead + "par1=5\r\npar133=40",
                       "linha 6: [Parametros] par133 = 40 é a última linha e não tem fim de "
                       "linha: o arquivo pode estar cortado ali."},
        TValueLineCase{"TwoBadLines", "set.par", SetHead + "par1=x\r\npar3=1 2\r\n",
                       "linha 5: [Parametros] par1 = x não é um número de 0 a 65535 (e mais 1)."},
        TValueLineCase{"SensorPointCut", "oil.psr", CurveHead + "ANsender1=90",
                       "linha 3: [ANsenderPar] ANsender1 = 90 é a última linha e não tem fim de "
                       "linha: o arquivo pode estar cortado ali."},
        TValueLineCase{"SensorDirectionJunk", "oil.psr", CurveHead + "[Inverse]\r\nInvBox=yes\r\n",
                       "linha 4: [Inverse] InvBox = yes não é um número de 0 a 65535."}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A file written on another system, or converted twice, ends its lines its own way; each
// way is a line end, not a broken value.
TEST_F(Files, LineEndsOfOtherSystemsAreNoBrokenValues) {
  // The last of these is what a CRLF text becomes when its line feeds are turned into CRLF once
  // more.
  for (const std::string End : {"\n", "\r", "\r\r\n"}) {
    SCOPED_TRACE(End == "\n" ? "LF" : End == "\r" ? "CR" : "CRCRLF");
    Platform.Messages.clear();
    Open(Write("other.par",
               "[HoldPar]" + End + "Hold1=3" + End + "[Parametros]" + End + "par1=44" + End));
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(Platform.Messages.empty()) << Platform.Messages.front();
    EXPECT_EQ(Form->Image.Parametro[1], 44);
    // Cleared so that the next round can't pass on the 44 left by this one.
    Form->Image.Parametro[1] = 0;
  }
}

TEST_F(Files, AFileThatCannotBeReadIsRefusedWithItsReason) {
  Form->Image.Parametro[5] = 42;
  // The path of the folder itself, ending in a slash, which a real dialog could hand back as typed
  // text.
  Open(Folder / "");  // a folder
  EXPECT_EQ(Form->Image.Parametro[5], 42);
  ASSERT_EQ(Platform.Messages.size(), 1u);
  EXPECT_EQ(Platform.Messages[0],
            "Não foi possível ler " + (Folder / "") + ": é uma pasta, não um arquivo");
}

// A save that cannot be written says why in Portuguese, for parameter sets and sensor curves
// alike, and writes nothing: a device picked as it is (not "/dev/full.par" beside it), a
// pipe, a folder, a folder that is not there.
TEST_F(Files, ASaveThatCannotBeWrittenSaysWhyInPortugueseAndWritesNothing) {
  // The pipe and the folder must exist under their bare names, without an extension, because the
  // save has to recognize what was picked before it adds one.
  ASSERT_EQ(::mkfifo((Folder / "pipe").c_str(), 0644), 0);
  std::filesystem::create_directory(Folder / "pasta");
  const std::string Nothing = ". Nada foi gravado.";
  // NotMade is the path without an extension. The loop adds the one for the kind of save and
  // checks that no such file has appeared.
  const struct {
    std::string Picked;
    std::string Says;
    std::string NotMade;
  } Cases[] = {
      {"/dev/full", "Não foi possível gravar /dev/full: é um dispositivo, não um arquivo" + Nothing,
       "/dev/full"},
      {Folder / "pipe",
       "Não foi possível gravar " + Folder / "pipe" + ": é um pipe (FIFO), não um arquivo" +
           Nothing,
       Folder / "pipe"},
      {Folder / "pasta",
       "Não foi possível gravar " + Folder / "pasta" + ": é uma pasta, não um arquivo" + Nothing,
       Folder / "pasta"},
      {Folder / "falta/set",
       "Não foi possível gravar " + Folder / "falta/set" + "{ext}: a pasta " + Folder / "falta" +
           " não existe" + Nothing,
       Folder / "falta/set"},
  };
  std::vector<std::string> Notices;
  Form->Files.OnNotice = [&](const std::string& T) { Notices.push_back(T); };
  for (const auto& C : Cases) {
    // Both kinds of save run through the same cases, so that their messages can't drift apart.
    for (const bool Sensor : {false, true}) {
      SCOPED_TRACE(C.Picked + (Sensor ? " (sensor)" : ""));
      Platform.Messages.clear();
      Notices.clear();
      Platform.Answers.push_back(C.Picked);
      if (Sensor) {
        // The quantity chooses the extension of the curve file: 2 gives .tsr here, while 4 gives
        // .psr in the curve test further down.
        Form->Files.SetSensorQuantity(2);
        Form->Files.save_SensorClick();
      } else {
        Form->Files.salvarClick();
      }
      const std::string Extension = Sensor ? ".tsr" : ".par";
      std::string Says = C.Says;
      // Only the message for the missing folder carries the placeholder, because only there was
      // the extension added to the picked name. The other three name the object exactly as it was
      // picked.
      if (const auto At = Says.find("{ext}"); At != std::string::npos)
        Says.replace(At, 5, Extension);
      ASSERT_EQ(Platform.Messages.size(), 1u);
      EXPECT_EQ(Platform.Messages[0], Says);
      EXPECT_EQ(Notices, Platform.Messages) << "the status line says the same";
      // For the first case this looks for /dev/full.par and /dev/full.tsr, the files that would
      // appear if the extension were added to the device's name.
      EXPECT_FALSE(std::filesystem::exists(C.NotMade + Extension));
    }
  }
}

TEST_F(Files, SaveAndOpenAreToldWithTheirPaths) {
  std::vector<std::string> Notices;
  Form->Files.OnNotice = [&](const std::string& T) { Notices.push_back(T); };
  Platform.Answers.push_back(Folder / "unit");
  Form->Files.salvarClick();
  Open(Folder / "unit.par");
  // The save was given a name without an extension, and the notice must show the path that was
  // really written.
  EXPECT_EQ(Notices, (std::vector<std::string>{"Parâmetros salvos em " + (Folder / "unit.par"),
                                               "Parâmetros abertos de " + (Folder / "unit.par")}));
  // Success goes to the status line only. A message box would be one more thing for the user to
  // close.
  EXPECT_TRUE(Platform.Messages.empty());
}

TEST_F(Files, AFileOfAnotherVariantKeepsTheUploadOff) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  // The file is valid and is loaded, but its Hold1 is 9 and not the variant of the connected
  // controller.
  Open(Write("other.par", "[HoldPar]\r\nHold0=26631\r\nHold1=9\r\n[Parametros]\r\npar5=1\r\n"));
  EXPECT_EQ(Form->Ident.moduloAberto, 9);
  EXPECT_EQ(Form->Ident.moduloConectado, plant::Variant);
  EXPECT_EQ(Form->Image.Hold[1], 9) << "the file's identification block replaces the controller's";
  // The state of the buttons is worked out on a tick, so one has to pass before it is looked at.
  Tick();
  // savepar1 is set although Image2 stays disabled, so it is the other variant and not a lack of
  // changes that holds the upload back.
  EXPECT_TRUE(Form->WriteCycle.savepar1);
  EXPECT_FALSE(Form->Model["Image2"].Enabled);
}

TEST_F(Files, ASensorCurveKeepsItsOwnExtensionAfterAParameterSave) {
  int Made = 0, Filled = 0;
  // The two hooks are counted to show that saving calls makeSender once and opening calls
  // fillSensor once.
  Form->EditorHooks.makeSender = [&] { ++Made; };
  Form->EditorHooks.fillSensor = [&] { ++Filled; };
  Form->Files.SetSensorQuantity(4);
  // The parameter save comes in between on purpose: it sets its own extension, and the sensor save
  // after it must not pick that up.
  Platform.Answers.push_back(Folder / "set");
  Form->Files.salvarClick();
  // A falling curve gives each point a value of its own. The last one, point 24, is 900 - 24 =
  // 876, which is checked after reading back.
  for (int K = 0; K < 25; ++K) Form->Image.ANsender[K] = static_cast<std::uint16_t>(900 - K);
  Form->Model["invertSensor"].Checked = true;
  Platform.Answers.push_back(Folder / "oil");
  Form->Files.save_SensorClick();
  EXPECT_EQ(Platform.Asked.back().Dialog, "saveSensor");
  EXPECT_EQ(Platform.Asked.back().Filter, "Sensor Pressão|*.psr");
  EXPECT_EQ(Made, 1);
  ASSERT_TRUE(std::filesystem::exists(Folder / "oil.psr"));

  // The curve and both flags are reset, so what is found after opening can only come from the
  // file.
  Form->Image.ANsender.fill(0);
  Form->Model["invertSensor"].Checked = false;
  Form->Model["okSensor"].Visible = false;
  Platform.Answers.push_back(Folder / "oil.psr");
  Form->Files.SpeedButton3Click();
  EXPECT_EQ(Form->Image.ANsender[24], 876);
  EXPECT_TRUE(Form->Model["invertSensor"].Checked);
  EXPECT_TRUE(Form->Model["okSensor"].Visible) << "the curve may now be sent";
  EXPECT_EQ(Filled, 1);
}

TEST_F(Files, ModifiersOnTheOpenButtonLeadToTheFactoryPages) {
  Form->Files.abrirClick({true, false, true});
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabItem11");
  Form->Files.abrirClick({true, true, false});
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabItem9");
  // With these modifiers the click only changes the page, and no file dialog comes up.
  EXPECT_TRUE(Platform.Asked.empty());
}

// The controller's name bytes are its display's characters: every byte above 31 must come
// back as itself through a download, a save, an open and an upload, whatever code page
// thinks of it.
TEST_F(Files, ControllerNamesSurviveDownloadSaveAndOpenByteForByte) {
  // Windows-1252 leaves some codes in this range unassigned, such as 0x81, and maps the others to
  // characters far outside Latin-1. A name that is merely shown correctly could still come back
  // with other bytes.
  std::string Low, High;  // 0x80..0x9F, in two names
  for (int B = 0x80; B <= 0x8F; ++B) Low += static_cast<char>(B);
  for (int B = 0x90; B <= 0x9F; ++B) High += static_cast<char>(B);
  const std::string Full = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\xC7\xE3o!";  // 30 bytes, no zero
  ASSERT_EQ(Full.size(), 30u);
  // Holds what the INI syntax might take for its own: a blank at the start, a semicolon, an equals
  // sign and brackets, and then the highest byte.
  const std::string Edges = " leading;=[x] \xFF";
  // The registers are the first and second input names, the first output name and the first engine
  // name, which the file lists as Item0 and Item1 of their sections.
  Controller->SetText(3001, Low);
  Controller->SetText(3002, Full);
  Controller->SetText(3101, Edges);
  Controller->SetText(3201, High);
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  auto& I = Form->Image;
  EXPECT_EQ(I.StringEA[1], params::Windows1252ToUtf8(Full))
      << "the reply's check bytes are not part of a name that fills its block";

  Platform.Answers.push_back(Folder / "names.par");
  Form->Files.salvarClick();
  const std::string Bytes = ReadBytes(Folder / "names.par");
  // The search is for raw bytes with the line ends on both sides, so a name that was cut or
  // lengthened is not found.
  EXPECT_NE(Bytes.find("\r\nItem0=" + Low + "\r\n"), std::string::npos);
  EXPECT_NE(Bytes.find("[Motores]\r\nItem0=" + High + "\r\n"), std::string::npos);
  EXPECT_NE(Bytes.find("\r\nItem1=" + Full + "\r\n"), std::string::npos);
  // This name is written in quotes because reading would otherwise drop the blank at its start.
  EXPECT_NE(Bytes.find("\r\nItem0=\"" + Edges + "\"\r\n"), std::string::npos);

  // Copies of the downloaded names are kept before the image is emptied. The arrays compared after
  // opening must then have been filled from the file.
  const auto Downloaded = I.StringEA;
  const auto Outputs = I.StringSA;
  const auto Engines = I.StringMot;
  I.StringEA.fill("");
  I.StringSA.fill("");
  I.StringMot.fill("");
  Open(Folder / "names.par");
  EXPECT_EQ(I.StringEA, Downloaded);
  EXPECT_EQ(I.StringSA, Outputs);
  EXPECT_EQ(I.StringMot, Engines);
  // Saved again, the file is the same to the byte.
  Platform.Answers.push_back(Folder / "again.par");
  // Equal bytes on the second save show that a round of saving and opening loses nothing, the
  // quotes included.
  Form->Files.salvarClick();
  EXPECT_EQ(ReadBytes(Folder / "again.par"), Bytes);

  // An upload keeps them in its as-found copy, and they stay in the image.
  Form->Uploads.BackupRoot = Folder / "backups";
  // One changed word gives the upload something to write.
  I.Parametro[5] = static_cast<std::uint16_t>(I.Parametro[5] + 1);
  Tick();
  ASSERT_TRUE(Form->Uploads.Upload(params::TSafeUpload::TWithoutCopy::Stop));
  ASSERT_TRUE(Settle());
  // LastCopy is the path of the copy made by this upload, so it is read only after the upload has
  // settled.
  const std::string Copy = ReadBytes(Form->Uploads.LastCopy);
  EXPECT_NE(Copy.find("\r\nItem0=" + Low + "\r\n"), std::string::npos);
  EXPECT_NE(Copy.find("\r\nItem1=" + Full + "\r\n"), std::string::npos);
  EXPECT_NE(Copy.find("[Motores]\r\nItem0=" + High + "\r\n"), std::string::npos);
  EXPECT_EQ(I.StringEA, Downloaded);
}
