// Where a save goes once a name is picked: the extension added, a device, a pipe or a folder
// refused in Portuguese with nothing written; and the folder each file dialog opens in.
#include "app/output_path.h"

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/dialog_folders.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

TEST(OutputPath, TheExtensionIsAddedUnlessTheNameEndsInIt) {
  // An empty extension leaves the name alone, as in the trafego row. A name ending in the
  // extension in another case still gets it added.
  const struct {
    const char* Name;
    const char* Extension;
    const char* Path;
  } Cases[] = {
      {"config", ".par", "config.par"},
      {"config.par", ".par", "config.par"},
      {"config.PAR", ".par", "config.PAR.par"},  // compared exactly, as parameter files always were
      {"falhas", ".csv", "falhas.csv"},
      {"falhas.csv", ".csv", "falhas.csv"},
      {"relatorio", ".html", "relatorio.html"},
      {"relatorio.html", ".html", "relatorio.html"},
      {"sensor", ".tsr", "sensor.tsr"},
      {"x", ".par", "x.par"},
      {"trafego", "", "trafego"},
  };
  for (const auto& C : Cases) EXPECT_EQ(app::WithExtension(C.Name, C.Extension), C.Path) << C.Name;
}

TEST(OutputPath, TheExtensionOfADialogFilterIsItsFirstPattern) {
  // A filter alternates descriptions and patterns between bars. The extension is what follows the
  // star in the first pattern: "*.a;*.b" gives .a. A bare star, or a filter without a bar, gives
  // an empty extension.
  const struct {
    const char* Filter;
    const char* Extension;
  } Cases[] = {
      {"Parametros |*.par", ".par"},
      {"Arquivos de texto|*.txt|Todos|*", ".txt"},
      {"Relatório de serviço |*.html", ".html"},
      {"Sensor Pressão|*.psr", ".psr"},
      {"Todos|*", ""},
      {"Imagens|*.a;*.b", ".a"},
      {"no pattern", ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(app::FilterExtension(C.Filter), C.Extension) << C.Filter;
}

TEST(OutputPath, ASaveTargetThatIsNoFileIsRefusedInPortugueseAndNothingIsMade) {
  testsupport::TTempFolder Folder;
  // Stops the test if the pipe cannot be made, since its row would then be checking a name that
  // does not exist.
  ASSERT_EQ(::mkfifo((Folder / "pipe").c_str(), 0644), 0);
  fs::create_directory(Folder / "pasta");
  // The temporary stream closes here, before the mode is changed; a file already read-only could
  // not be opened for writing by an ordinary user.
  std::ofstream(Folder / "locked.par") << "x";
  ::chmod((Folder / "locked.par").c_str(), 0444);
  // SaveTarget ends each refusal with this sentence. CheckOutputPath, tested further down, gives
  // its window text without it.
  const std::string Nothing = ". Nada foi gravado.";
  const struct {
    std::string Picked;
    std::string Problem;
    // A device, pipe or folder is refused under the name as picked, so /dev/full must not turn
    // into a new /dev/full.par. The missing folder and the read-only file are reported with .par
    // already added. Empty where there is nothing to look for, as with locked.par, which exists
    // from the start.
    std::string NotMade;  // what a careless save would have made
  } Cases[] = {
      {"/dev/full", "Não foi possível gravar /dev/full: é um dispositivo, não um arquivo" + Nothing,
       "/dev/full.par"},
      {Folder / "pipe",
       "Não foi possível gravar " + Folder / "pipe" + ": é um pipe (FIFO), não um arquivo" +
           Nothing,
       Folder / "pipe.par"},
      {Folder / "pasta",
       "Não foi possível gravar " + Folder / "pasta" + ": é uma pasta, não um arquivo" + Nothing,
       Folder / "pasta.par"},
      {Folder / "falta/set",
       "Não foi possível gravar " + Folder / "falta/set.par" + ": a pasta " + Folder / "falta" +
           " não existe" + Nothing,
       Folder / "falta"},
      {Folder / "locked",
       "Não foi possível gravar " + Folder / "locked.par" + ": o arquivo é somente leitura" +
           Nothing,
       ""},
      {"", "Não foi possível gravar: nenhum nome de arquivo" + Nothing, ".par"},
  };
  for (const auto& C : Cases) {
    // SaveTarget only decides where a save would go, so nothing may have appeared on the disk
    // after this call.
    const app::TSaveTarget T = app::SaveTarget(C.Picked, ".par");
    EXPECT_EQ(T.Problem, C.Problem) << C.Picked;
    if (!C.NotMade.empty()) {
      EXPECT_FALSE(fs::exists(C.NotMade)) << C.NotMade;
    }
  }
  // A new name gets its extension; a file already there is written over (the dialog asked).
  EXPECT_EQ(app::SaveTarget(Folder / "set", ".par").Path, Folder / "set.par");
  // An empty Problem is the sign that the save may go on to Path.
  EXPECT_EQ(app::SaveTarget(Folder / "set", ".par").Problem, "");
  // The file must exist before the two checks below, which show that an existing file is accepted
  // and that .csv is not added twice.
  std::ofstream(Folder / "old.csv") << "x";
  EXPECT_EQ(app::SaveTarget(Folder / "old.csv", ".csv").Path, Folder / "old.csv");
  EXPECT_EQ(app::SaveTarget(Folder / "old.csv", ".csv").Problem, "");
}

TEST(OutputPath, TheCommandLineKeepsItsEnglish) {
  // The same check has two wordings: OutputPathProblem gives the English one, and the Window
  // member of CheckOutputPath the Portuguese one. Neither adds an extension to the path.
  EXPECT_EQ(app::OutputPathProblem("/dev/null"),
            "/dev/null is a device or other special file, not a file");
  EXPECT_EQ(app::CheckOutputPath("/dev/null").Window,
            "Não foi possível gravar /dev/null: é um dispositivo, não um arquivo");
  EXPECT_EQ(
      app::OutputPathProblem("/nonexistent-folder/x.html"),
      "cannot write /nonexistent-folder/x.html: the folder /nonexistent-folder does not exist");
}

TEST(DialogFolders, EachDialogOpensWhereItLastGaveAFileAndANewOneWhereAnyDidLast) {
  // One object is used to the end, and the order of the calls matters: a dialog without a folder
  // of its own gets the one most recently used by any dialog.
  app::TDialogFolders F;
  EXPECT_EQ(F.Folder("SaveDialog1"), "") << "the working folder before any";
  F.Used("SaveDialog1", "/home/tec/clientes/a.par");
  EXPECT_EQ(F.Folder("SaveDialog1"), "/home/tec/clientes");
  EXPECT_EQ(F.Folder("log"), "/home/tec/clientes") << "a dialog not used yet";
  F.Used("log", "/media/pen/falhas.csv");
  EXPECT_EQ(F.Folder("log"), "/media/pen");
  EXPECT_EQ(F.Folder("SaveDialog1"), "/home/tec/clientes") << "its own folder";
  // The fallback has moved on: log was the last to give a file, so a new dialog gets /media/pen,
  // while SaveDialog1 keeps its own folder.
  EXPECT_EQ(F.Folder("relatorio"), "/media/pen") << "the last folder used";
  F.Used("OpenDialog1", "/home/tec/./x/../y/b.par");
  // The stored folder is normalised: "." is dropped and "x/.." cancels out, leaving /home/tec/y.
  EXPECT_EQ(F.Folder("OpenDialog1"), "/home/tec/y");
}
