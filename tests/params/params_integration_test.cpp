// The command line's download and upload against the real torvan-sim process over its
// pseudo-terminal, the way a production line would run them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/transfer_commands.h"
#include "params/ini_file.h"
#include "sim_harness.h"

using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

// Uploads keep as-found copies in the user's data folder; these go to a folder of the run.
const TTempFolder DataHome;
// Initialised before main runs, and after DataHome because that is declared first in the same
// file. The variable exists for the side effect of setenv, so the folder is in place before a test
// uploads.
[[maybe_unused]] const bool DataHomeSet =
    ::setenv("XDG_DATA_HOME", (DataHome / "").c_str(), 1) == 0;

// What a shell would see of a command: the exit code and the text of its two output streams.
struct TRun {
  int Code;
  std::string Out, Err;
};

// Runs the command inside the test process with string streams in place of the console, so both
// the code and the messages can be checked. The command takes the file before the port, the
// reverse of this helper.
TRun Download(const std::string& Port, const std::string& File) {
  std::ostringstream Out, Err;
  const int Code = cli::RunDownload({File, Port, 10}, Out, Err);
  return {Code, Out.str(), Err.str()};
}

TRun Upload(const std::string& Port, const std::string& File) {
  std::ostringstream Out, Err;
  const int Code = cli::RunUpload({File, Port, 10}, Out, Err);
  return {Code, Out.str(), Err.str()};
}

// Rewrites some parameter words of a parameter file as a technician's editor would.
void Edit(const std::string& File, const std::map<int, std::uint16_t>& Words) {
  // The whole file is loaded and saved again, so keys that are not in Words keep their values.
  auto Ini = params::TIniFile::Load(File);
  for (const auto& [Word, Value] : Words)
    Ini.WriteInteger("Parametros", "par" + std::to_string(Word), Value);
  Ini.Save(File);
}

// A missing key reads as -1, which the cast turns into 65535.
std::uint16_t Word(const std::string& File, int K) {
  return static_cast<std::uint16_t>(
      params::TIniFile::Load(File).ReadInteger("Parametros", "par" + std::to_string(K), -1));
}

// The simulator's state is JSON with register numbers as text keys, such as "5060". A missing or
// malformed file throws and so fails the test.
std::map<std::string, int> Registers(const std::string& StateFile) {
  const auto J = nlohmann::json::parse(simtest::ReadFile(StateFile));
  return J.at("registers").get<std::map<std::string, int>>();
}

// Registers whose values differ between two states of the controller.
std::vector<std::string> Differences(const std::map<std::string, int>& A,
                                     const std::map<std::string, int>& B) {
  // Walks B, so a register that is new in B counts as different while one found only in A is not
  // reported. The result follows the map's text order.
  std::vector<std::string> Out;
  for (const auto& [Register, Value] : B) {
    const auto It = A.find(Register);
    if (It == A.end() || It->second != Value) Out.push_back(Register);
  }
  return Out;
}

}  // namespace

// Takes one parameter file through a full round: download, a change in block 1, changes in blocks
// 2 and 3, a second download to compare, and an upload with nothing left to send. Each stage
// relies on the controller state the one before left behind.
TEST(ParamsIntegration, DownloadChangeUploadAndDownloadAgain) {
  TTempFolder Folder;
  const std::string State = Folder / "state.json";
  TSimRun Sim({"--state", State});
  const std::string First = Folder / "first.par";
  const auto D1 = Download(Sim.Port(), First);
  ASSERT_EQ(D1.Code, 0) << D1.Err;
  EXPECT_FALSE(std::filesystem::exists(State)) << "a download writes nothing to the controller";

  // A first change in block 1 gives a state file to compare with.
  Edit(First, {{5, static_cast<std::uint16_t>(Word(First, 5) + 1)}});
  const auto U1 = Upload(Sim.Port(), First);
  ASSERT_EQ(U1.Code, 0) << U1.Err;
  EXPECT_NE(U1.Out.find("block 1 written (registers 5001..5054)"), std::string::npos) << U1.Out;
  const auto Before = Registers(State);

  // Exclusive or guarantees a change whatever the simulator holds. Word 60 is register 5060 in
  // block 2 and word 130 is register 5130 in block 3; flipping the top bit of word 130 also takes
  // a value of 32768 or more through the file and the link on one side of the change.
  Edit(First, {{60, static_cast<std::uint16_t>(Word(First, 60) ^ 1)},
               {130, static_cast<std::uint16_t>(Word(First, 130) ^ 0x8000)}});
  const auto U2 = Upload(Sim.Port(), First);
  ASSERT_EQ(U2.Code, 0) << U2.Err;
  // Block 1 already matches the controller after the first upload, so it must not be sent again.
  EXPECT_EQ(U2.Out.find("block 1"), std::string::npos) << U2.Out;
  EXPECT_NE(U2.Out.find("block 2 written (registers 5055..5104)"), std::string::npos) << U2.Out;
  EXPECT_NE(U2.Out.find("block 3 written (registers 5105..5139)"), std::string::npos) << U2.Out;
  EXPECT_NE(U2.Out.find("Saídas Auxiliares > Saída Auxiliar 6 (word 60): 0 -> 1"),
            std::string::npos)
      << U2.Out;
  // Whole blocks are reported as written, yet the two edited registers must be the only ones whose
  // values changed.
  EXPECT_EQ(Differences(Before, Registers(State)), (std::vector<std::string>{"5060", "5130"}));

  const std::string Second = Folder / "second.par";
  ASSERT_EQ(Download(Sim.Port(), Second).Code, 0);
  const auto A = params::TIniFile::Load(First), B = params::TIniFile::Load(Second);
  // Sections and keys are compared first, so a key missing from either file fails here instead of
  // escaping the value comparison.
  ASSERT_EQ(A.Sections(), B.Sections());
  for (const auto& S : A.Sections()) {
    ASSERT_EQ(A.Keys(S), B.Keys(S)) << S;
    for (const auto& K : A.Keys(S)) EXPECT_EQ(A.Value(S, K), B.Value(S, K)) << S << " " << K;
  }

  // The controller already holds this file, so the upload has no block to write and still counts
  // as a success.
  const auto Again = Upload(Sim.Port(), First);
  EXPECT_EQ(Again.Code, 0);
  EXPECT_NE(Again.Out.find("nothing to upload"), std::string::npos) << Again.Out;
}

TEST(ParamsIntegration, AFileOfAnotherVariantIsRefused) {
  TTempFolder Folder;
  const std::string State = Folder / "state.json";
  TSimRun Sim({"--variant", "7", "--state", State});
  const std::string File = Folder / "set.par";
  ASSERT_EQ(Download(Sim.Port(), File).Code, 0);
  auto Ini = params::TIniFile::Load(File);
  // The file now claims variant 8 while the simulator runs as 7. The parameter edit goes along
  // with it, and the absent state file shows that it was never written.
  Ini.WriteInteger("HoldPar", "Hold1", 8);
  Ini.WriteInteger("Parametros", "par5", 1);
  Ini.Save(File);
  const auto R = Upload(Sim.Port(), File);
  EXPECT_EQ(R.Code, cli::ExitVariant);
  EXPECT_NE(R.Err.find("variant 8"), std::string::npos) << R.Err;
  EXPECT_NE(R.Err.find("is variant 7"), std::string::npos) << R.Err;
  EXPECT_FALSE(std::filesystem::exists(State)) << "nothing was written";
}

TEST(ParamsIntegration, APartialFileSendsOnlyWhatItGives) {
  TTempFolder Folder;
  const std::string State = Folder / "state.json";
  TSimRun Sim({"--state", State});
  const std::string Full = Folder / "full.par";
  ASSERT_EQ(Download(Sim.Port(), Full).Code, 0);
  // Taken from the downloaded file so that the partial file passes the variant check whatever
  // variant the simulator starts with.
  const auto Variant = params::TIniFile::Load(Full).ReadInteger("HoldPar", "Hold1", -1);
  const std::uint16_t Sixty = static_cast<std::uint16_t>(Word(Full, 60) ^ 1);
  const std::string Partial = Folder / "partial.par";
  params::TIniFile Ini;
  Ini.WriteInteger("HoldPar", "Hold1", Variant);
  Ini.WriteInteger("Parametros", "par60", Sixty);
  Ini.Save(Partial);

  const auto R = Upload(Sim.Port(), Partial);
  ASSERT_EQ(R.Code, 0) << R.Err;
  // Missing keys are reported on the error stream but do not change the exit code.
  EXPECT_NE(R.Err.find("keys are missing"), std::string::npos) << R.Err;
  EXPECT_EQ(R.Out.find("block 1"), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find("block 2 written"), std::string::npos) << R.Out;
  const auto Now = Registers(State);
  // Block 2 spans words 55 to 104 but the file gives only word 60, so the other 49 words of that
  // block must keep the controller's values and not turn into zeros.
  for (int K = 1; K <= 139; ++K) {
    const int Expected = K == 60 ? Sixty : Word(Full, K);
    EXPECT_EQ(Now.at(std::to_string(5000 + K)), Expected) << K;
  }
}

TEST(ParamsIntegration, AFileThatCannotBeWrittenIsReported) {
  TTempFolder Folder;
  TSimRun Sim({});
  // The parent folders do not exist and the download is not expected to create them.
  const auto R = Download(Sim.Port(), Folder / "no/such/folder/set.par");
  EXPECT_EQ(R.Code, cli::ExitBadFile);
  EXPECT_NE(R.Err.find("cannot write"), std::string::npos) << R.Err;
}

TEST(ParamsIntegration, AChainThatStopsSaysWhere) {
  TTempFolder Folder;
  // The identification is the first reply; the fourth, the name of input function 2, is garbled.
  TSimRun Sim({"--garble", "4"});
  const auto R = Download(Sim.Port(), Folder / "never.par");
  EXPECT_EQ(R.Code, cli::ExitStopped);
  // Register 3003 is 3001 + 2, so names are numbered from zero in this message. The comparison is
  // exact, so the wording of the failure text is fixed here.
  EXPECT_EQ(R.Err,
            "torvan: download stopped: register 3003 (input function name 2, 15 registers) did not "
            "answer: invalid frame\n");
  // The chain stopped before the parameters were read, so no file may be left that could pass for
  // a complete set.
  EXPECT_FALSE(std::filesystem::exists(Folder / "never.par"));
}
