// torvan upload's as-found copy and read-back check, torvan backups, and the mends of the
// file and identification output, against the real torvan-sim.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sim_harness.h"

using namespace std::chrono_literals;
using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

struct TRun {
  // Stays -1 when the child does not exit within the wait or a signal ends it, so such a run
  // matches none of the exit codes expected below.
  int Code = -1;
  std::string Out, Err;
};

// Runs torvan with Args to its end, with its data folder in Data.
TRun Torvan(const std::string& Data, const std::vector<std::string>& Args) {
  ::setenv("XDG_DATA_HOME", Data.c_str(), 1);
  std::vector<std::string> Argv = {TORVAN_CLI_PATH};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  // The child starts after XDG_DATA_HOME is set, so it can inherit this run's folder. The variable
  // stays set in the test process until the next call replaces it, which is why every run passes
  // its folder.
  testsupport::TChildProcess P(Argv);
  TRun R;
  while (const auto Line = P.ReadLine(30s)) R.Out += *Line + "\n";
  // Waiting comes after stdout is read to its end; a child blocked on a full pipe would not exit.
  const auto Status = P.Wait(30s);
  R.Err = P.Stderr();
  if (Status && WIFEXITED(*Status)) R.Code = WEXITSTATUS(*Status);
  return R;
}

// Sets parameter word K of a parameter file to Value.
void SetWord(const std::string& File, int K, int Value) {
  std::string Text = simtest::ReadFile(File);
  // The line break in front and the "=" behind make the match exact: word 6 does not match
  // "par60=", nor a "par6=" in the middle of a line.
  const std::string Key = "\r\npar" + std::to_string(K) + "=";
  const auto At = Text.find(Key);
  ASSERT_NE(At, std::string::npos);
  const auto End = Text.find("\r\n", At + Key.size());
  // Only the digits between "=" and the line end are replaced. For K = 60 the key has 8
  // characters, so a value of "12" starts at At + 8, End is At + 10 and 2 characters go. Without a
  // closing line end, End is npos and replace stops at the end of the text.
  Text.replace(At + Key.size(), End - At - Key.size(), std::to_string(Value));
  // Binary mode keeps the "\r\n" line ends as they were read; the key search depends on them.
  FILE* F = std::fopen(File.c_str(), "wb");
  std::fwrite(Text.data(), 1, Text.size(), F);
  std::fclose(F);
}

// Reads parameter word K back, or -1 when the file has no such line. The number ends at the "\r",
// where atoi stops.
int Word(const std::string& File, int K) {
  const std::string Text = simtest::ReadFile(File);
  const std::string Key = "\r\npar" + std::to_string(K) + "=";
  const auto At = Text.find(Key);
  return At == std::string::npos ? -1 : std::atoi(Text.c_str() + At + Key.size());
}

}  // namespace

TEST(UploadSafety, AnUploadKeepsAnAsFoundCopyAndChecksThatEveryWordArrived) {
  TTempFolder Folder;
  const std::string Data = Folder / "data";
  TSimRun Sim({"--model", "TorvanB", "--variant", "12", "--serial", "345", "--date", "2024-07-03"});
  const std::string File = Folder / "set.par";
  ASSERT_EQ(Torvan(Data, {"download", "-o", File, "--port", Sim.Port()}).Code, 0);
  const int Before = Word(File, 60);
  // Flipping the lowest bit gives a value that surely differs and stays next to the old one (6
  // becomes 7, 7 becomes 6), so the upload has a change to send.
  SetWord(File, 60, Before ^ 1);

  const auto Up = Torvan(Data, {"upload", File, "--port", Sim.Port()});
  ASSERT_EQ(Up.Code, 0) << Up.Err;
  // The folder name is built from the simulator's options: model and variant, the date 2024-07-03
  // as 240703, and serial 345 padded to five digits.
  const std::string Where = Data + "/torvan/backups/TorvanB12-240703-00345/";
  const auto Said = Up.Out.find("as-found copy of TorvanB12-240703-00345 saved to " + Where);
  ASSERT_NE(Said, std::string::npos) << Up.Out;
  // Both offsets are positions in the same stdout text, so the smaller one was printed first.
  EXPECT_LT(Said, Up.Out.find("block 2 written")) << "the copy comes first";
  EXPECT_NE(Up.Out.find("checked: the controller holds every word as sent"), std::string::npos)
      << Up.Out;
  // The search for the path starts at the message, then the text is cut at the line end, which
  // leaves the full name of the copy just made.
  const std::string Copy = Up.Out.substr(Said).substr(Up.Out.substr(Said).find(Where));
  const std::string CopyPath = Copy.substr(0, Copy.find('\n'));
  // The copy must hold the value from before the flip; the edited value here would mean that it
  // was taken from the file or after the write.
  EXPECT_EQ(Word(CopyPath, 60), Before) << "what the controller held before";

  // The same copy must be listed without a controller and when asked for the connected one. A data
  // folder with no copies is no error: it exits with 0 and says so.
  const auto Listed = Torvan(Data, {"backups"});
  EXPECT_EQ(Listed.Code, 0);
  EXPECT_NE(Listed.Out.find(CopyPath), std::string::npos) << Listed.Out;
  const auto Own = Torvan(Data, {"backups", "--port", Sim.Port()});
  EXPECT_EQ(Own.Code, 0) << Own.Err;
  EXPECT_NE(Own.Out.find(CopyPath), std::string::npos) << Own.Out;
  const auto None = Torvan(Folder / "elsewhere", {"backups"});
  EXPECT_EQ(None.Code, 0);
  EXPECT_NE(None.Out.find("no as-found copies"), std::string::npos) << None.Out;
}

TEST(UploadSafety, AClampedWordIsReportedByCaptionAndTheExitSaysSo) {
  TTempFolder Folder;
  const std::string Data = Folder / "data";
  const std::string State = Folder / "state.json";
  // Word 3, the mains overvoltage threshold, held at most 240 V.
  TSimRun Sim({"--clamp", "3=240", "--state", State});
  const std::string File = Folder / "set.par";
  ASSERT_EQ(Torvan(Data, {"download", "-o", File, "--port", Sim.Port()}).Code, 0);
  // 260 is above the simulator's limit of 240, so this word comes back different from what was
  // sent.
  SetWord(File, 3, 260);
  // A second change that the simulator accepts. It shows that the report names the word that
  // differs and not each word that was changed.
  SetWord(File, 5, Word(File, 5) + 1);

  const auto Up = Torvan(Data, {"upload", File, "--port", Sim.Port()});
  EXPECT_EQ(Up.Code, 4) << Up.Out << Up.Err;
  EXPECT_NE(Up.Out.find("block 1 written"), std::string::npos) << Up.Out;
  EXPECT_NE(Up.Err.find("torvan: not taken: Parâmetros da Rede > Tensão Máxima (word 3): sent 260 "
                        "V, the controller "
                        "holds 240 V\n"),
            std::string::npos)
      << Up.Err;
  EXPECT_EQ(Up.Err.find("word 5"), std::string::npos) << "word 5 arrived: " << Up.Err;

  // The difference is still there for the next upload; without the check it goes unnoticed.
  const auto Again = Torvan(Data, {"upload", "--no-verify", File, "--port", Sim.Port()});
  EXPECT_EQ(Again.Code, 0) << Again.Err;
  EXPECT_NE(Again.Out.find("block 1 written"), std::string::npos) << Again.Out;
  EXPECT_EQ(Again.Out.find("checked"), std::string::npos) << Again.Out;
}

// The same blocked data folder serves both uploads: the first must stop with exit code 1, the
// second goes through because --no-backup gives up the copy.
TEST(UploadSafety, ABackupFolderThatCannotBeWrittenStopsTheUploadBeforeAnythingIsSent) {
  TTempFolder Folder;
  const std::string State = Folder / "state.json";
  TSimRun Sim({"--state", State});
  const std::string File = Folder / "set.par";
  const std::string Blocked = Folder / "blocked";
  FILE* F = std::fopen(Blocked.c_str(), "w");  // a file where the data folder should be
  std::fclose(F);
  // A download has to work with the blocked folder too, otherwise the test would fail before it
  // reaches the upload.
  ASSERT_EQ(Torvan(Blocked, {"download", "-o", File, "--port", Sim.Port()}).Code, 0);
  SetWord(File, 60, Word(File, 60) ^ 1);

  const auto Stopped = Torvan(Blocked, {"upload", File, "--port", Sim.Port()});
  EXPECT_EQ(Stopped.Code, 1);
  EXPECT_NE(Stopped.Err.find("cannot write the as-found backup " + Blocked), std::string::npos)
      << Stopped.Err;
  EXPECT_NE(Stopped.Err.find("nothing was sent"), std::string::npos) << Stopped.Err;
  // The simulator's state file stands for a write to the controller. It is absent after the
  // stopped upload and present after the one that went through, so its absence here means
  // something.
  EXPECT_FALSE(std::filesystem::exists(State)) << "the controller was not written";

  const auto Anyway = Torvan(Blocked, {"upload", "--no-backup", File, "--port", Sim.Port()});
  EXPECT_EQ(Anyway.Code, 0) << Anyway.Err;
  EXPECT_NE(Anyway.Err.find("sending without an as-found copy"), std::string::npos) << Anyway.Err;
  EXPECT_TRUE(std::filesystem::exists(State));
}

TEST(FileMends, ADownloadToADeviceFailsAndLeavesTheDevice) {
  TTempFolder Folder;
  TSimRun Sim({});
  const auto R = Torvan(Folder / "data", {"download", "-o", "/dev/full", "--port", Sim.Port()});
  EXPECT_EQ(R.Code, 1);
  // Refused with the command line, before the controller is read; the file writer refuses it
  // too when it gets that far (see the parameter-file tests).
  EXPECT_NE(R.Err.find("/dev/full is a device"), std::string::npos) << R.Err;
  // lstat looks at the name itself without following a link, so a device replaced by a regular
  // file or by a link would both be noticed.
  struct stat S {};
  ASSERT_EQ(::lstat("/dev/full", &S), 0);
  EXPECT_TRUE(S_ISCHR(S.st_mode));
}

// The caption has room for two year digits only, so 2125 becomes 25 and is read as 2025. The date
// line must agree with that and not show the year given to the simulator.
TEST(FileMends, IdentifyPrintsTheDateAsTheCaptionReadsIt) {
  TTempFolder Folder;
  TSimRun Sim({"--model", "TorvanB", "--variant", "12", "--serial", "345", "--date", "2125-07-03"});
  const auto R = Torvan(Folder / "data", {"identify", "--port", Sim.Port()});
  ASSERT_EQ(R.Code, 0) << R.Err;
  EXPECT_NE(R.Out.find("date     2025-07-03\n"), std::string::npos) << R.Out;
  EXPECT_NE(R.Out.find("caption  TorvanB12-250703-00345\n"), std::string::npos) << R.Out;
}
