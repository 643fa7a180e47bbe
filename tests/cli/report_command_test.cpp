// torvan report against torvan-sim: what the report of a simulated controller holds, the
// differences against a file (with names of any bytes), and the refusals that come before
// anything is sent: a report path that cannot be written, a file to compare that is none.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "params/ini_file.h"
#include "params/parameter_file_format.h"
#include "params/text_encoding.h"
#include "report/html_text.h"
#include "sim_harness.h"
#include "torvan_run.h"

using clitest::Has;
using clitest::Torvan;
using clitest::TRun;
using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

// A controller whose caption the test knows.
const std::vector<std::string> Unit = {"--variant", "3", "--serial", "345", "--date", "2025-07-03"};
constexpr const char* Caption = "TorvanC3-250703-00345";

// A frame went over the line: --trace prints each as "hh:mm:ss.mmm TX ..." or "... RX ...".
bool Talked(const std::string& Err) {
  return Has(Err, " TX ") || Has(Err, " RX ");
}

// The report's row of a parameter word: word, caption, shown value.
// show prints decimals with the command line's point; the report, a Portuguese document,
// with a comma.
std::string WithComma(std::string Shown) {
  for (std::size_t I = 1; I + 1 < Shown.size(); ++I) {
    const auto Digit = [](char C) { return C >= '0' && C <= '9'; };
    if (Shown[I] == '.' && Digit(Shown[I - 1]) && Digit(Shown[I + 1])) Shown[I] = ',';
  }
  return Shown;
}

std::string WordRow(const nlohmann::json& Shown, int Word) {
  for (const auto& W : Shown.at("words")) {
    if (W.at("word") != Word) continue;
    return "<td class=\"num\">" + std::to_string(Word) + "</td><td>" +
           report::HtmlText(W.at("caption").get<std::string>()) + "</td><td>" +
           report::HtmlText(WithComma(W.at("shown").get<std::string>())) + "</td>";
  }
  return "word " + std::to_string(Word) + " not shown";
}

std::uint64_t Counter(const std::string& Html, const std::string& Name) {
  std::smatch M;
  const std::regex Row("<tr><th>" + Name + "</th><td>([0-9]+)</td></tr>");
  return std::regex_search(Html, M, Row) ? std::stoull(M[1]) : 0;
}

}  // namespace

TEST(Report, OfASimulatedControllerHoldsItsCaptionShownValuesALogLineAndTheCounters) {
  TSimRun Sim(Unit);
  TTempFolder Folder;
  const std::string File = Folder / "report.html";
  const TRun Shown = Torvan({"show", "--json", "--port", Sim.Port()});
  ASSERT_EQ(Shown.Code, 0) << Shown.Err;
  const auto Json = nlohmann::json::parse(Shown.Out);
  const TRun Log = Torvan({"log", "failures", "--port", Sim.Port()});
  ASSERT_EQ(Log.Code, 0) << Log.Err;
  const std::string FirstRecord = Log.Out.substr(0, Log.Out.find('\n'));
  ASSERT_FALSE(FirstRecord.empty());

  const TRun R = Torvan({"report", "--port", Sim.Port(), "-o", File, "--stats"});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_TRUE(Has(R.Out, std::string("report of ") + Caption)) << R.Out;
  EXPECT_TRUE(Has(R.Out, "written to " + File)) << R.Out;
  const std::string Html = simtest::ReadFile(File);
  EXPECT_TRUE(Has(Html, std::string("<tr><th>identificação</th><td>") + Caption + "</td></tr>"));
  EXPECT_TRUE(Has(Html, "<tr><th>porta</th><td>" + report::HtmlText(Sim.Port()) + "</td></tr>"));
  EXPECT_TRUE(Has(Html, "<tr><th>data</th><td>2025-07-03</td></tr>"));
  for (int Word : {1, 7, 29, 115}) EXPECT_TRUE(Has(Html, WordRow(Json, Word))) << Word;
  EXPECT_TRUE(Has(Html, report::HtmlText(FirstRecord))) << FirstRecord;
  EXPECT_TRUE(Has(Html, "<h3>Log de Eventos</h3>"));
  EXPECT_TRUE(Has(Html, "<tr><th>lâmpadas acesas</th>"));
  // The counters of the session that read it all: every request answered.
  const auto Requests = Counter(Html, "Pedidos");
  EXPECT_GT(Requests, 50u);
  EXPECT_EQ(Counter(Html, "Respostas normais"), Requests);
  EXPECT_FALSE(Has(Html, "id=\"differences\""));
  // --stats still prints the counters at the end, and no leftover of the writing stays.
  EXPECT_TRUE(Has(R.Err, "requests: ")) << R.Err;
  EXPECT_FALSE(std::ifstream(File + ".part").good());
}

// The file's names are its own: a name of markup and of the bytes 0x80..0x9F shows in the
// differences, escaped.
TEST(Report, AgainstAFileListsWhereTheControllerDiffers) {
  TSimRun Sim(Unit);
  TTempFolder Folder;
  const std::string Par = Folder / "unit.par", File = Folder / "report.html";
  ASSERT_EQ(Torvan({"download", "-o", Par, "--port", Sim.Port()}).Code, 0);
  auto Ini = params::TIniFile::Load(Par);
  std::string Bytes = "<i>\"Diesel\" & 'G\xE1s'</i> ";  // á in Windows-1252
  for (int B = 0x80; B <= 0x9F; ++B) Bytes += static_cast<char>(B);
  const std::string Name = params::Windows1252ToUtf8(Bytes);
  Ini.WriteString(params::section::Engines, "Item1", Name);
  const std::uint16_t Engine =
      static_cast<std::uint16_t>(Ini.ReadInteger("Parametros", "par29", 0));
  Ini.WriteString("Parametros", "par29", Engine == 1 ? "0" : "1");
  Ini.Save(Par);

  const TRun R = Torvan({"report", "--against", Par, "--port", Sim.Port(), "-o", File});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_TRUE(Has(R.Out, "1 word differs from " + Par)) << R.Out;
  const std::string Html = simtest::ReadFile(File);
  EXPECT_TRUE(params::IsValidUtf8(Html));
  EXPECT_TRUE(Has(Html, "<section id=\"differences\""));
  EXPECT_TRUE(Has(Html, "1 palavra difere"));
  EXPECT_TRUE(Has(Html, "<td class=\"num\">29</td>"));
  EXPECT_TRUE(Has(Html, "&lt;i&gt;&quot;Diesel&quot; &amp; &#39;Gás&#39;&lt;/i&gt;")) << Html;
  EXPECT_FALSE(Has(Html, "<i>"));
}

// Refused while the command line is read: nothing goes over the line (--trace would print
// every frame) and no report appears.
TEST(Report, APathThatCannotBeWrittenFailsBeforeTheControllerIsRead) {
  TSimRun Sim(Unit);
  TTempFolder Folder;
  const struct {
    const char* Name;
    std::string Path;
  } Cases[] = {
      {"MissingFolder", Folder / "none/report.html"},
      {"Directory", Folder / ""},
      {"Device", "/dev/null"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRun R = Torvan({"report", "--port", Sim.Port(), "--trace", "-o", C.Path});
    EXPECT_EQ(R.Code, 1) << R.Err;
    EXPECT_FALSE(Talked(R.Err)) << R.Err;
    // The reason alone: a usage block would bury it.
    EXPECT_TRUE(Has(R.Err, "torvan: --output: ")) << R.Err;
    EXPECT_FALSE(Has(R.Err, "Usage:")) << R.Err;
  }
}

TEST(Report, AgainstAMissingOrNonParameterFileExits1BeforeTalking) {
  TSimRun Sim(Unit);
  TTempFolder Folder;
  const std::string Empty = Folder / "empty.par", Binary = Folder / "binary.par",
                    Other = Folder / "other.ini";
  std::ofstream(Empty).close();
  std::ofstream(Binary, std::ios::binary) << std::string(
      "\x7F"
      "ELF\0\x01\x02\xFF",
      8);
  std::ofstream(Other) << "[Geral]\nchave=1\n";
  const std::string File = Folder / "report.html";
  for (const std::string& Against :
       {std::string(Folder / "missing.par"), Empty, Binary, Other, std::string(Folder / "")}) {
    SCOPED_TRACE(Against);
    const TRun R =
        Torvan({"report", "--against", Against, "--port", Sim.Port(), "--trace", "-o", File});
    EXPECT_EQ(R.Code, 1) << R.Err;
    EXPECT_TRUE(Has(R.Err, Against)) << R.Err;
    EXPECT_FALSE(Talked(R.Err)) << R.Err;
    EXPECT_FALSE(std::ifstream(File).good());
  }
}
