// torvan show and torvan compare against torvan-sim: the controller listed as the editor shows
// it, the same listing from the file a download writes, differences between the controller
// and a file, and files that cannot be compared.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_session.h"
#include "cli/compare_command.h"
#include "cli/show_command.h"
#include "cli/transfer_commands.h"
#include "params/ini_file.h"
#include "sim_harness.h"

using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

struct TRun {
  int Code;
  std::string Out, Err;
};

// An empty File means the controller. The port is set in that case alone, so a listing from a file
// is made without one.
TRun Show(const std::string& File, const std::string& Port, bool Json = false) {
  std::ostringstream Out, Err;
  cli::TShowOptions O;
  O.File = File;
  if (File.empty()) O.Port = Port;
  O.Json = Json;
  O.TimeoutSeconds = 2;
  const int Code = cli::RunShow(O, Out, Err);
  return {Code, Out.str(), Err.str()};
}

// Each side is a file's path or the word "controller", and Port serves only the latter. Csv stays
// unset when empty, so no table is asked for.
TRun Compare(const std::vector<std::string>& Sides, const std::string& Port,
             const std::string& Csv = {}) {
  std::ostringstream Out, Err;
  cli::TCompareOptions O;
  O.Sides = Sides;
  O.Port = Port;
  O.TimeoutSeconds = 2;
  if (!Csv.empty()) O.Csv = Csv;
  const int Code = cli::RunCompare(O, Out, Err);
  return {Code, Out.str(), Err.str()};
}

// A failed ASSERT leaves only this helper, not the test that called it: the test goes on, and its
// later failures then follow from the file that was not written.
void Download(const std::string& File, const std::string& Port) {
  std::ostringstream Out, Err;
  ASSERT_EQ(cli::RunDownload({File, Port, 10}, Out, Err), 0) << Err.str();
}

// A copy of a parameter file with some of its keys changed.
void Edit(const std::string& From, const std::string& To,
          const std::vector<std::pair<std::string, int>>& Keys,
          const char* Section = "Parametros") {
  // Loads one file and saves under another name, so the source stays as downloaded and can serve
  // as the unchanged side.
  params::TIniFile Ini = params::TIniFile::Load(From);
  for (const auto& [Key, Value] : Keys) Ini.WriteInteger(Section, Key, Value);
  Ini.Save(To);
}

// Text without a line feed comes back whole: find gives npos, and npos + 1 wraps round to 0.
std::string AfterFirstLine(const std::string& Text) {
  return Text.substr(Text.find('\n') + 1);
}

bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

}  // namespace

// Each test gets its own folder and simulator, while the link options are shared by the whole
// process and so are set and put back around it.
class ShowCompare : public testing::Test {
 protected:
  // Replies end at their last byte: a download takes a fraction of a second.
  ShowCompare() { cli::LinkOptions().Fast = true; }
  // Without this the fast setting would carry over to whichever test runs next in the same
  // process.
  ~ShowCompare() override { cli::LinkOptions().Fast = false; }

  TTempFolder Folder;
  TSimRun Sim{{}};
  // Only a path at first: the file exists once a test has called Download.
  std::string Unit = Folder / "unit.par";
};

TEST_F(ShowCompare, TheControllerListsAsTheFileItsDownloadWrote) {
  Download(Unit, Sim.Port());
  const auto Live = Show("", Sim.Port());
  ASSERT_EQ(Live.Code, 0) << Live.Err;
  const auto Saved = Show(Unit, "");
  ASSERT_EQ(Saved.Code, 0) << Saved.Err;
  // The listings may differ in their first line alone; every word, caption and value after it must
  // match to the byte.
  EXPECT_EQ(AfterFirstLine(Live.Out), AfterFirstLine(Saved.Out));
  // Page by page, each word as the editor shows it, the uninterpreted ones by number last.
  EXPECT_TRUE(Has(Saved.Out, "\nParâmetros da Rede\n  Tensão Mínima ")) << Saved.Out;
  EXPECT_TRUE(Has(Saved.Out, "Tipo de Chaveamento                       Contator Magnético"));
  EXPECT_LT(Saved.Out.find("Parâmetros da Rede"), Saved.Out.find("Saídas Auxiliares"));
  EXPECT_TRUE(Has(Saved.Out, "\nNot interpreted by the suite\n  word 62 "));
  EXPECT_TRUE(Has(Saved.Out, "  word 140 "));

  // The same with raw values for a script.
  const auto Json = Show(Unit, "", true);
  ASSERT_EQ(Json.Code, 0) << Json.Err;
  const auto Doc = nlohmann::json::parse(Json.Out);
  const auto& Words = Doc.at("words");
  ASSERT_EQ(Words.size(), 140u);
  const auto& First = Words.at(0);
  EXPECT_EQ(First.at("word"), 1);
  EXPECT_EQ(First.at("caption"), "Tensão Mínima");
  // The simulator's own value is taken as it comes, and the other forms are derived from it: the
  // shown text with its unit, the file's par1 key and the line of the plain listing. No voltage is
  // fixed in the test.
  const int Raw = First.at("raw");
  EXPECT_EQ(First.at("shown"), std::to_string(Raw) + " V");
  EXPECT_EQ(params::TIniFile::Load(Unit).ReadInteger("Parametros", "par1", -1), Raw);
  EXPECT_TRUE(
      Has(Saved.Out, "Tensão Mínima                             " + std::to_string(Raw) + " V"));
}

TEST_F(ShowCompare, CompareControllerWithAFileListsTheWordsThatDiffer) {
  Download(Unit, Sim.Port());
  const std::string Changed = Folder / "changed.par";
  // Relies on the simulator starting with other values in both words, since "2 words differ" is
  // expected below. Word 7 goes from "Contator Magnético" to "Disjuntor pulsoOn/pulsoOff".
  Edit(Unit, Changed, {{"par1", 222}, {"par7", 1}});
  const std::string Csv = Folder / "diff.csv";

  auto R = Compare({"controller", Changed}, Sim.Port(), Csv);
  EXPECT_EQ(R.Code, cli::CompareDifferent) << R.Err;
  EXPECT_TRUE(Has(R.Out, "222 V")) << R.Out;
  EXPECT_TRUE(Has(R.Out, "Disjuntor pulsoOn/pulsoOff")) << R.Out;
  EXPECT_TRUE(Has(R.Out, "2 words differ")) << R.Out;
  const std::string Table = simtest::ReadFile(Csv);
  // The last two columns follow the order of the sides given and are headed by their names, so the
  // controller's value stands before the file's. Lines end in CR LF.
  EXPECT_TRUE(Has(Table, "page,word,caption,controller," + Changed + "\r\n")) << Table;
  EXPECT_TRUE(Has(Table, "Parâmetros da Rede,1,Tensão Mínima,")) << Table;
  EXPECT_TRUE(Has(Table, ",Contator Magnético,Disjuntor pulsoOn/pulsoOff\r\n")) << Table;

  // The file the controller was read into: nothing differs.
  R = Compare({Unit, "controller"}, Sim.Port());
  EXPECT_EQ(R.Code, cli::CompareEqual) << R.Out << R.Err;

  // Three sides: the first is the base, and the controller did not change word 1.
  R = Compare({Unit, "controller", Changed}, Sim.Port());
  EXPECT_EQ(R.Code, cli::CompareDifferent);
  EXPECT_TRUE(Has(R.Out, "  " + Changed + "\n")) << R.Out;
}

TEST_F(ShowCompare, BadFilesStopBeforeTheControllerAndAnotherVariantIsWarnedOf) {
  Download(Unit, Sim.Port());
  std::ofstream(Folder / "notes.txt") << "[Notas]\nlinha=1\n";
  const std::string Nowhere = Folder / "no-port";
  // One file that does not exist, one in INI form with no parameters in it, and the folder itself
  // in place of a file.
  for (const std::string Bad : {"missing.par", "notes.txt", "."}) {
    const std::string Path = Folder / Bad;
    auto R = Compare({"controller", Path}, Nowhere);
    EXPECT_EQ(R.Code, cli::CompareTrouble) << Bad;
    EXPECT_TRUE(Has(R.Err, "torvan: ") && Has(R.Err, Path)) << R.Err;
    // The port does not exist either, so a message about the controller would mean that it was
    // sought before the file was checked.
    EXPECT_FALSE(Has(R.Err, "no controller")) << "the file is checked first: " << R.Err;
    R = Show(Path, "");
    EXPECT_EQ(R.Code, cli::ExitBadFile) << Bad;
    EXPECT_TRUE(Has(R.Err, Path)) << R.Err;
  }
  // With a good file the missing controller is what stops the comparison. Compare gives the same
  // code for both troubles, so above only the message tells them apart; show has a code for each.
  EXPECT_EQ(Compare({"controller", Unit}, Nowhere).Code, cli::CompareTrouble);
  EXPECT_EQ(Show("", Nowhere).Code, cli::ExitStopped);

  const std::string Other = Folder / "other.par";
  // Changes the variant kept in the HoldPar section and no parameter word, so the comparison must
  // warn and still find the files equal.
  Edit(Unit, Other, {{"Hold1", 9}}, "HoldPar");
  // Two files need no controller, so the missing port does no harm here.
  const auto R = Compare({Unit, Other}, Nowhere);
  EXPECT_EQ(R.Code, cli::CompareEqual) << R.Err;
  // rfind from position 0 matches only at the very start: the warning must come before everything
  // else on the standard output.
  EXPECT_EQ(R.Out.rfind("warning: " + Other + " is for controller variant 9", 0), 0u) << R.Out;
}
