// Every output of torvan written whole or not at all, against torvan-sim: standard output on
// /dev/full and into a closed pipe, file outputs on a disk too full for them, read-only files,
// links planted at a temporary name, and a log listing the controller's header cut short.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "sim_harness.h"
#include "torvan_run.h"

using clitest::Has;
using clitest::Torvan;
using clitest::TRun;
using simtest::TSimRun;
using simtest::TTempFolder;
namespace fs = std::filesystem;

namespace {

void Put(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
}

// torvan with its stdout on Out and, when a limit is given, no file growing past Limit bytes
// (RLIMIT_FSIZE, SIGXFSZ ignored): a disk that is full for the files it writes. Its exit code
// (-1 when a signal ended it) and its stderr, unless that goes to Err.
TRun RunWith(const std::vector<std::string>& Args, int Out,
             std::optional<rlim_t> Limit = std::nullopt, int Err = -1) {
  TTempFolder Folder;
  const std::string ErrPath = Folder / "stderr";
  std::vector<std::string> Words = {TORVAN_CLI_PATH};
  Words.insert(Words.end(), Args.begin(), Args.end());
  std::vector<char*> Argv;
  for (auto& W : Words) Argv.push_back(W.data());
  Argv.push_back(nullptr);
  const pid_t Child = ::fork();
  if (Child == 0) {
    ::dup2(Out, STDOUT_FILENO);
    ::dup2(Err >= 0 ? Err : ::open(ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
           STDERR_FILENO);
    if (Limit) {
      ::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit L = {*Limit, *Limit};
      ::setrlimit(RLIMIT_FSIZE, &L);
    }
    ::execv(Argv[0], Argv.data());
    ::_exit(127);
  }
  TRun R;
  int Status = 0;
  if (Child > 0 && ::waitpid(Child, &Status, 0) == Child && WIFEXITED(Status))
    R.Code = WEXITSTATUS(Status);
  if (Err < 0) R.Err = simtest::ReadFile(ErrPath);
  return R;
}

// A descriptor closed when it goes out of scope.
struct TFd {
  int Fd;
  ~TFd() { ::close(Fd); }
};

std::string Download(const TSimRun& Sim, const TTempFolder& Folder) {
  const std::string Par = Folder / "controller.par";
  const TRun R = Torvan({"download", "-o", Par, "--port", Sim.Port()});
  EXPECT_EQ(R.Code, 0) << R.Err;
  return Par;
}

// A parameter file that differs from the controller in most of its words.
std::string Different(const std::string& Par, const TTempFolder& Folder) {
  std::ifstream In(Par, std::ios::binary);
  std::string Text, Line;
  while (std::getline(In, Line)) {
    const auto Eq = Line.find('=');
    if (Line.rfind("par", 0) == 0 && Eq != std::string::npos && Line.size() > Eq + 1 &&
        std::isdigit(static_cast<unsigned char>(Line[Eq + 1])))
      Line = Line.substr(0, Eq + 1) + "1\r";
    Text += Line + "\n";
  }
  const std::string Path = Folder / "different.par";
  Put(Path, Text);
  return Path;
}

}  // namespace

TEST(OutputFailure, AStandardOutputThatTakesNothingEndsTheCommandWithAnError) {
  TSimRun Sim({});
  TTempFolder Folder;
  const std::string Par = Download(Sim, Folder);
  const struct {
    std::vector<std::string> Args;
    int Code;  // compare says "different" with 1, so its trouble is 2
  } Cases[] = {{{"status"}, 1},
               {{"show"}, 1},
               {{"log", "failures"}, 1},
               {{"identify"}, 1},
               {{"compare", "controller", Different(Par, Folder)}, 2}};
  for (const auto& C : Cases) {
    auto Args = C.Args;
    Args.insert(Args.end(), {"--port", Sim.Port()});
    SCOPED_TRACE(clitest::Joined(Args));
    const TFd Full{::open("/dev/full", O_WRONLY)};
    const TRun OnFull = RunWith(Args, Full.Fd);
    EXPECT_EQ(OnFull.Code, C.Code) << OnFull.Err;
    EXPECT_TRUE(Has(OnFull.Err, "cannot write to standard output: No space left on device"))
        << OnFull.Err;

    // A reader that went away is no fault worth a message, but no success either.
    int Pipe[2];
    ASSERT_EQ(::pipe(Pipe), 0);
    ::close(Pipe[0]);
    const TFd Closed{Pipe[1]};
    const TRun OnClosed = RunWith(Args, Closed.Fd);
    EXPECT_EQ(OnClosed.Code, C.Code) << OnClosed.Err;
    EXPECT_FALSE(Has(OnClosed.Err, "standard output")) << OnClosed.Err;
  }
  // Standard error is an output too: the counters of --stats go there.
  const TFd Null{::open("/dev/null", O_WRONLY)};
  const TFd Full{::open("/dev/full", O_WRONLY)};
  EXPECT_EQ(RunWith({"identify", "--stats", "--port", Sim.Port()}, Null.Fd, {}, Null.Fd).Code, 0);
  EXPECT_EQ(RunWith({"identify", "--stats", "--port", Sim.Port()}, Null.Fd, {}, Full.Fd).Code, 1);
}

TEST(FileOutputs, ADiskTooFullForTheNewFileLeavesTheOldOneWhole) {
  TSimRun Sim({});
  TTempFolder Folder;
  const std::string Par = Download(Sim, Folder);
  const std::string Other = Different(Par, Folder);
  const std::string Old(1900, 'o');
  const std::string Out = Folder / "out";
  // The parameter file has a second name, so it is written in place: only once the room for
  // all of it is reserved.
  const std::string Linked = Folder / "linked.par";
  const struct {
    std::vector<std::string> Args;
    std::string File;
    int Code;
  } Cases[] = {{{"compare", Other, "controller", "--csv", Out}, Out, 2},
               {{"log", "events", "--csv", Out}, Out, 1},
               {{"report", "-o", Out}, Out, 1},
               {{"download", "-o", Linked}, Folder / "other-name.par", 1}};
  const TFd Null{::open("/dev/null", O_WRONLY)};
  for (const auto& C : Cases) {
    auto Args = C.Args;
    Args.insert(Args.end(), {"--port", Sim.Port()});
    SCOPED_TRACE(clitest::Joined(Args));
    fs::remove(Out);
    fs::remove(Linked);
    fs::remove(Folder / "other-name.par");
    Put(C.File, Old);
    if (C.File != Out) fs::create_hard_link(C.File, Linked);
    const TRun R = RunWith(Args, Null.Fd, 512);
    EXPECT_EQ(R.Code, C.Code) << R.Err;
    EXPECT_TRUE(Has(R.Err, "File too large")) << R.Err;
    EXPECT_EQ(simtest::ReadFile(C.File), Old);
  }
  // The same outputs, given room, are larger than the limit: the limit was what stopped them.
  const TRun Log = Torvan({"log", "events", "--csv", Out, "--port", Sim.Port()});
  ASSERT_EQ(Log.Code, 0) << Log.Err;
  EXPECT_GT(fs::file_size(Out), 512u);
  const TRun Compare = Torvan({"compare", Other, "controller", "--csv", Out, "--port", Sim.Port()});
  ASSERT_EQ(Compare.Code, 1) << Compare.Err;
  EXPECT_GT(fs::file_size(Out), 512u);
}

TEST(FileOutputs, AReadOnlyFileIsRefusedByEveryOutputEvenForRoot) {
  TSimRun Sim({});
  TTempFolder Folder;
  const std::string Par = Download(Sim, Folder);
  const std::string Old = "old bytes\n";
  const struct {
    std::vector<std::string> Args;
    std::string File;
    int Code;
  } Cases[] = {
      {{"report", "-o", Folder / "r.html"}, Folder / "r.html", 1},
      {{"log", "failures", "--csv", Folder / "log.csv"}, Folder / "log.csv", 1},
      {{"compare", "controller", Par, "--csv", Folder / "c.csv"}, Folder / "c.csv", 2},
      {{"download", "-o", Folder / "d.par"}, Folder / "d.par", 1},
      {{"curve", "get", "temperature", "-o", Folder / "t.tsr"}, Folder / "t.tsr", 1},
  };
  for (const auto& C : Cases) {
    auto Args = C.Args;
    Args.insert(Args.end(), {"--port", Sim.Port()});
    SCOPED_TRACE(clitest::Joined(Args));
    Put(C.File, Old);
    ::chmod(C.File.c_str(), 0444);
    const TRun R = Torvan(Args);
    EXPECT_EQ(R.Code, C.Code) << R.Err;
    EXPECT_TRUE(Has(R.Err, "cannot write " + C.File)) << R.Err;
    EXPECT_EQ(simtest::ReadFile(C.File), Old);
    struct stat St {};
    ::stat(C.File.c_str(), &St);
    EXPECT_EQ(St.st_mode & 07777, 0444u);
  }
}

// Links at the names the report and the simulator's state once used for their temporaries.
TEST(FileOutputs, ALinkPlantedAtATemporaryNameIsNeverWrittenThrough) {
  TTempFolder Folder;
  const std::string Old = "someone else's file\n";
  Put(Folder / "victim", Old);
  const std::string State = Folder / "state.json";
  fs::create_symlink(Folder / "victim", State + ".tmp");
  TSimRun Sim({"--state", State, "--reset-state"});
  const std::string Report = Folder / "report.html";
  fs::create_symlink(Folder / "victim", Report + ".part");

  const TRun R = Torvan({"report", "-o", Report, "--port", Sim.Port()});
  EXPECT_EQ(R.Code, 0) << R.Err;
  // A write makes the simulator save its state.
  const TRun Clock = Torvan({"clock", "--port", Sim.Port()});
  EXPECT_EQ(Clock.Code, 0) << Clock.Err;

  EXPECT_EQ(simtest::ReadFile(Folder / "victim"), Old);
  EXPECT_FALSE(fs::is_symlink(Report));
  EXPECT_TRUE(Has(simtest::ReadFile(Report), "<html"));
  EXPECT_FALSE(fs::is_symlink(State));
  EXPECT_TRUE(Has(simtest::ReadFile(State), "\"registers\""));
}

// The failure log's header says its write position is 200 (0xC8), beyond the 100 records
// the log can hold: the listing stops there and says so.
TEST(LogListing, AListingCutShortIsNoSuccessAndLeavesTheCsvAsItWas) {
  TSimRun Sim({"--lie-at", "7102=51203"});
  TTempFolder Folder;
  const std::string Csv = Folder / "failures.csv";
  Put(Csv, "old bytes\n");
  const TRun R = Torvan({"log", "failures", "--csv", Csv, "--port", Sim.Port()});
  EXPECT_EQ(R.Code, 2) << R.Err;
  EXPECT_TRUE(Has(R.Err, "the listing was cut")) << R.Err;
  EXPECT_TRUE(Has(R.Err, Csv + " left as it was")) << R.Err;
  EXPECT_EQ(simtest::ReadFile(Csv), "old bytes\n");
}
