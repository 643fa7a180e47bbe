// The one writer every file of the suite goes through: what it does to the file already
// there (a plain file, a link, a second name, a folder that takes no new file), what it
// refuses, and that a disk too full for the new content leaves the old content whole.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "files/whole_file.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using files::TWriteError;
using files::WriteWholeFile;
using testsupport::TTempFolder;

namespace {

void Put(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
}

std::string Got(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

struct stat StatOf(const std::string& Path) {
  struct stat S {};
  ::lstat(Path.c_str(), &S);
  return S;
}

std::set<std::string> Names(const std::string& Folder) {
  std::set<std::string> N;
  for (const auto& E : fs::directory_iterator(Folder)) N.insert(E.path().filename().string());
  return N;
}

// The message of the error a write raises, or "" when it wrote.
std::string WriteError(const std::string& Path, const std::string& Bytes,
                       const files::TWriteOptions& Options = {}) {
  try {
    WriteWholeFile(Path, Bytes, Options);
    return "";
  } catch (const TWriteError& E) {
    return E.what();
  }
}

const std::string Old(1900, 'o');
const std::string LongName = std::string(251, 'p') + ".csv";

// The ways a file can stand in its folder, each set up over the same old content.
struct TTargetCase {
  const char* Name;
  std::function<std::string(const TTempFolder&)> Plant;  // the path the writer is given
  const char* Real;                                      // the file that holds the content
};
const TTargetCase Targets[] = {
    {"plain file", [](const TTempFolder& F) { return Put(F / "out.csv", Old), F / "out.csv"; },
     "out.csv"},
    {"symbolic link",
     [](const TTempFolder& F) {
       fs::create_directory(F / "real");
       Put(F / "real/out.csv", Old);
       fs::create_symlink("real/out.csv", F / "link.csv");
       return F / "link.csv";
     },
     "real/out.csv"},
    {"hard link",
     [](const TTempFolder& F) {
       Put(F / "out.csv", Old);
       fs::create_hard_link(F / "out.csv", F / "other.csv");
       return F / "out.csv";
     },
     "other.csv"},
    // The longest name a folder takes leaves no room for a temporary name beside it.
    {"folder that takes no new file",
     [](const TTempFolder& F) { return Put(F / LongName, Old), F / LongName; }, LongName.c_str()},
};

}  // namespace

TEST(WholeFile, ReplacesTheContentAndKeepsWhatTheTargetIs) {
  for (const auto& C : Targets) {
    SCOPED_TRACE(C.Name);
    TTempFolder Folder;
    const std::string Path = C.Plant(Folder);
    ::chmod((Folder / C.Real).c_str(), 0640);
    const auto Before = Names(Folder / "");
    EXPECT_EQ(WriteError(Path, "new"), "");
    EXPECT_EQ(Got(Folder / C.Real), "new");
    EXPECT_EQ(Got(Path), "new");
    EXPECT_EQ(StatOf(Folder / C.Real).st_mode & 07777, 0640u) << "the file keeps its mode";
    EXPECT_EQ(Names(Folder / ""), Before) << "no temporary file is left, no link replaced";
  }
  TTempFolder Folder;
  const mode_t Mask = ::umask(0022);
  EXPECT_EQ(WriteError(Folder / "new.csv", "new"), "");
  ::umask(Mask);
  EXPECT_EQ(Got(Folder / "new.csv"), "new");
  EXPECT_EQ(StatOf(Folder / "new.csv").st_mode & 07777, 0644u) << "as any new file";
  EXPECT_EQ(WriteError(Folder / "new.csv", "secret", {.Mode = 0600}), "");
  EXPECT_EQ(StatOf(Folder / "new.csv").st_mode & 07777, 0600u) << "the mode asked for";
  // A copy is never written over another, even a read-only one: the name is taken.
  for (const mode_t Mode : {0600, 0400}) {
    ::chmod((Folder / "new.csv").c_str(), Mode);
    EXPECT_NE(WriteError(Folder / "new.csv", "other", {.Mode = std::nullopt, .Replace = false})
                  .find("File exists"),
              std::string::npos);
  }
  EXPECT_EQ(Got(Folder / "new.csv"), "secret");
  EXPECT_NE(WriteError(Folder / "missing/new.csv", "new").find("missing/new.csv"),
            std::string::npos);
}

// A disk that takes no more than a kilobyte of any file: RLIMIT_FSIZE in a child of the test,
// with SIGXFSZ ignored so that the write fails with EFBIG as it would with ENOSPC.
TEST(WholeFile, ADiskTooFullForTheNewContentLeavesTheOldContentWhole) {
  for (const auto& C : Targets) {
    SCOPED_TRACE(C.Name);
    TTempFolder Folder;
    const std::string Path = C.Plant(Folder);
    const auto Before = Names(Folder / "");
    const pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      const struct rlimit Limit = {1024, 1024};
      ::setrlimit(RLIMIT_FSIZE, &Limit);
      ::_exit(WriteError(Path, std::string(8192, 'n')).empty() ? 0 : 3);
    }
    int Status = 0;
    ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFEXITED(Status));
    EXPECT_EQ(WEXITSTATUS(Status), 3) << "the write says it failed";
    EXPECT_TRUE(Got(Folder / C.Real) == Old) << "the old content is not whole";
    EXPECT_EQ(Names(Folder / ""), Before) << "no temporary file is left";
  }
}

TEST(WholeFile, RefusesReadOnlyFilesEvenForRootAndAnythingButARegularFile) {
  TTempFolder Folder;
  Put(Folder / "locked.csv", Old);
  ::chmod((Folder / "locked.csv").c_str(), 0444);
  fs::create_symlink("locked.csv", Folder / "to-locked.csv");
  ASSERT_EQ(::mkfifo((Folder / "pipe.csv").c_str(), 0644), 0);
  fs::create_directory(Folder / "folder.csv");
  const struct {
    std::string Path;
    const char* Says;
  } Cases[] = {
      {Folder / "locked.csv", "Permission denied"}, {Folder / "to-locked.csv", "Permission denied"},
      {Folder / "pipe.csv", "not a regular file"},  {Folder / "folder.csv", "not a regular file"},
      {"/dev/full", "not a regular file"},          {"", "no file name"}};
  for (const auto& C : Cases) {
    const std::string Error = WriteError(C.Path, "new");
    EXPECT_NE(Error.find("cannot write " + C.Path), std::string::npos) << Error;
    EXPECT_NE(Error.find(C.Says), std::string::npos) << Error;
  }
  EXPECT_EQ(Got(Folder / "locked.csv"), Old);
  EXPECT_EQ(StatOf(Folder / "locked.csv").st_mode & 07777, 0444u);
  EXPECT_TRUE(fs::is_symlink(Folder / "to-locked.csv"));
}

// Names someone could guess and plant a link at, pointing to a file of theirs.
TEST(WholeFile, NeverWritesThroughALinkPlantedBesideTheTarget) {
  TTempFolder Folder;
  Put(Folder / "victim", Old);
  for (const char* Planted : {"out.html.part", "out.html.tmp", ".out.html.tmp", ".out.html.part",
                              "out.html~", ".out.html.XXXXXX"})
    fs::create_symlink(Folder / "victim", Folder / Planted);
  EXPECT_EQ(WriteError(Folder / "out.html", "report"), "");
  EXPECT_EQ(WriteError(Folder / "out.html", "report again"), "");
  EXPECT_EQ(Got(Folder / "victim"), Old);
  EXPECT_EQ(Got(Folder / "out.html"), "report again");
  EXPECT_FALSE(fs::is_symlink(Folder / "out.html"));
}
