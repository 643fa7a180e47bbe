// The torvan command as a user meets it: ports that cannot be used, values that are not
// numbers, usage errors, output files that cannot be written, values outside the file's own
// limits, and Ctrl+C in the middle of an upload against torvan-sim.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/port_check.h"
#include "params/ini_file.h"
#include "sim_harness.h"
#include "support/pty_pair.h"
#include "torvan_run.h"

using namespace std::chrono_literals;
using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

using clitest::Finish;
using clitest::Has;
using clitest::Joined;
using clitest::Torvan;
using clitest::TRun;

// Uploads keep as-found copies in the user's data folder; this process's go to a folder of
// its own.
struct TDataHome {
  TTempFolder Folder;
  TDataHome() { ::setenv("XDG_DATA_HOME", (Folder / "data").c_str(), 1); }
};
const TDataHome DataHome;

void Edit(const std::string& File, const std::vector<std::pair<int, std::string>>& Words) {
  auto Ini = params::TIniFile::Load(File);
  for (const auto& [Word, Value] : Words)
    Ini.WriteString("Parametros", "par" + std::to_string(Word), Value);
  Ini.Save(File);
}

std::string Value(const std::string& File, const char* Section, const std::string& Key) {
  return params::TIniFile::Load(File).ReadString(Section, Key, "");
}

int Register(const std::string& StateFile, int Register) {
  const auto J = nlohmann::json::parse(simtest::ReadFile(StateFile));
  return J.at("registers").at(std::to_string(Register)).get<int>();
}

// The time-out a command would wait for a controller if it did not look at the port first.
const std::string Forever = "3600";

}  // namespace

// Each fails at once (no wait for the time-out: the child is given far less than an hour),
// naming the port and what is wrong with it, with exit status 2.
TEST(PortProblems, AreNamedAtOnce) {
  TTempFolder Folder;
  const std::string File = Folder / "plain-file";
  std::ofstream(File) << "not a port\n";
  testsupport::TPtyPair Held;
  ASSERT_EQ(::flock(Held.Slave(), LOCK_EX | LOCK_NB), 0);  // as another program holding it

  const struct {
    const char* Name;
    std::string Port;
    const char* Reason;
  } Cases[] = {
      {"Missing", Folder / "ttyUSB7", "does not exist"},
      {"MissingDeviceName", "ttyTorvanNone", "does not exist"},
      {"Directory", Folder / "", "is a directory"},
      {"PlainFile", File, "is not a terminal device"},
      {"NotATerminal", "/dev/null", "is not a terminal device"},
      {"HeldByAnotherProgram", Held.SlavePath(), "in use by another program"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRun R = Torvan({"identify", "--port", C.Port, "--timeout", Forever});
    EXPECT_EQ(R.Code, 2) << R.Err;
    EXPECT_TRUE(Has(R.Err, "port " + C.Port + ": " + C.Reason)) << R.Err;
    EXPECT_EQ(R.Out, "");
  }
  // Every sub-command that waits for a controller looks first.
  for (const auto& Args :
       std::vector<std::vector<std::string>>{{"status"},
                                             {"download", "-o", Folder / "unit.par"},
                                             {"log", "events"},
                                             {"key", "AUTO"}}) {
    std::vector<std::string> A = Args;
    A.insert(A.end(), {"--port", Folder / "ttyUSB7", "--timeout", Forever});
    EXPECT_EQ(Torvan(A).Code, 2) << Joined(A);
  }
}

TEST(PortProblems, AScanWithNoPortsSaysSoAndNamesTheVariable) {
  std::ostringstream Err;
  EXPECT_EQ(cli::CheckPorts(std::nullopt, {}, Err), 2);
  EXPECT_TRUE(Has(Err.str(), "no serial ports")) << Err.str();
  EXPECT_TRUE(Has(Err.str(), "TORVAN_SERIAL_PORTS")) << Err.str();
  std::ostringstream Quiet;
  EXPECT_EQ(cli::CheckPorts(std::nullopt, {"/tmp/torvan0"}, Quiet), 0);
  EXPECT_EQ(Quiet.str(), "");
}

// A port the user may not open names the group to join and what to do, at once, whether it
// was given with --port or is all the scan has; an ordinary user (nobody) meets it here.
TEST(PortProblems, APortRefusedForLackOfPermissionSaysToJoinDialout) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give the port to root and drop to nobody";
  testsupport::TPtyPair Port;
  ASSERT_EQ(::chown(Port.SlavePath().c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(Port.SlavePath().c_str(), 0600), 0);
  const std::vector<std::string> AsNobody = {"setpriv", "--reuid=65534", "--regid=65534",
                                             "--clear-groups", TORVAN_CLI_PATH};
  const std::string Advice = "sudo usermod -aG dialout $USER', then log out and in again";

  std::vector<std::string> Given = AsNobody;
  Given.insert(Given.end(), {"identify", "--port", Port.SlavePath(), "--timeout", Forever});
  testsupport::TChildProcess GivenRun(Given);
  const TRun R = Finish(GivenRun);
  EXPECT_EQ(R.Code, 2) << R.Err;
  EXPECT_TRUE(Has(R.Err, "port " + Port.SlavePath() + ": permission denied")) << R.Err;
  EXPECT_TRUE(Has(R.Err, "group dialout")) << R.Err;
  EXPECT_TRUE(Has(R.Err, Advice)) << R.Err;

  // The scan names it too (the machine's own ports may be refused as well, or be silent).
  std::vector<std::string> Scanned = {"env", "TORVAN_SERIAL_PORTS=" + Port.SlavePath()};
  Scanned.insert(Scanned.end(), AsNobody.begin(), AsNobody.end());
  Scanned.insert(Scanned.end(), {"identify", "--timeout", "0.5"});
  testsupport::TChildProcess ScanRun(Scanned);
  const TRun S = Finish(ScanRun);
  EXPECT_EQ(S.Code, 2) << S.Err;
  EXPECT_TRUE(Has(S.Err, "port " + Port.SlavePath() + ": permission denied")) << S.Err;
  EXPECT_TRUE(Has(S.Err, Advice)) << S.Err;

  // And the port list marks it.
  std::vector<std::string> Listed = {"env", "TORVAN_SERIAL_PORTS=" + Port.SlavePath()};
  Listed.insert(Listed.end(), AsNobody.begin(), AsNobody.end());
  Listed.push_back("ports");
  testsupport::TChildProcess ListRun(Listed);
  const TRun L = Finish(ListRun);
  EXPECT_EQ(L.Code, 0) << L.Err;
  EXPECT_TRUE(Has(L.Out, Port.SlavePath() + "  (permission denied: join the group dialout)\n"))
      << L.Out;
}

// torvan ports names each adapter by its stable name beside the one the scan opens.
TEST(PortList, NamesEachAdapterByItsStableName) {
  TTempFolder Folder;
  const std::string Adapter = Folder / "ttyUSB0", Other = Folder / "ttyUSB1";
  std::ofstream{Adapter};
  std::ofstream{Other};
  std::filesystem::create_directories(Folder / "by-id");
  std::filesystem::create_symlink(Adapter,
                                  Folder / "by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
  std::ostringstream Out;
  cli::ListPorts({Adapter, Other, "ttyTorvanNone"}, Folder / "by-id", Out);
  EXPECT_EQ(Out.str(), Adapter + "  " +
                           (Folder / "by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0") + "\n" +
                           Other + "\nttyTorvanNone\n");
}

// Refused before any port is looked at (the port given does not exist: looking at it would
// give 2), whether or not a controller would answer.
TEST(NumericOptions, TimeoutMustBeANumberOfSecondsInRange) {
  for (const char* Bad : {"0", "abc", "inf", "nan", "1e10", "-1", "10s", ""}) {
    SCOPED_TRACE(Bad);
    const TRun R = Torvan({"identify", "--port", "/nonexistent/tty", "--timeout", Bad});
    EXPECT_EQ(R.Code, 1);
    EXPECT_TRUE(Has(R.Err, "--timeout: a number of seconds from 0.1 to 3600 is wanted, not \"" +
                               std::string(Bad) + "\""))
        << R.Err;
    EXPECT_TRUE(Has(R.Err, "Usage: torvan identify")) << R.Err;
    EXPECT_LT(R.Err.size(), 400u) << "no 309-digit numbers";
  }
}

TEST(NumericOptions, AFractionOfASecondFindsAnAnsweringController) {
  TSimRun Sim({});
  for (const char* Good : {"2.5", "1e1"}) {
    const TRun R = Torvan({"identify", "--port", Sim.Port(), "--timeout", Good});
    EXPECT_EQ(R.Code, 0) << Good << ": " << R.Err;
    EXPECT_TRUE(Has(R.Out, "TorvanC")) << R.Out;
  }
}

TEST(Usage, ErrorsExitWithOneAndTheSubCommandsUsage) {
  const struct {
    const char* Name;
    std::vector<std::string> Args;
    const char* Says;
    const char* Usage;
    int Code = 1;
  } Cases[] = {
      {"Nothing", {}, "a sub-command is needed", "Usage: torvan [OPTIONS] SUBCOMMAND"},
      {"UnknownSubCommand", {"frobnicate"}, "unknown sub-command \"frobnicate\"", "Usage: torvan "},
      {"UnknownNestedSubCommand",
       {"curve", "bend"},
       "unknown sub-command \"bend\"; torvan curve knows get, send",
       "Usage: torvan curve"},
      {"UnknownOption", {"status", "--colour"}, "--colour", "Usage: torvan status"},
      {"MissingFile", {"upload"}, "file is required", "Usage: torvan upload"},
      {"NotALog", {"log", "sideways"}, "sideways", "Usage: torvan log"},
      {"MissingOutput", {"download"}, "--output is required", "Usage: torvan download"},
      // compare says "different" with 1, so it reports usage errors with 2
      {"CompareOneSide", {"compare", "a.par"}, "sets", "Usage: torvan compare", 2},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const TRun R = Torvan(C.Args);
    EXPECT_EQ(R.Code, C.Code);
    EXPECT_TRUE(Has(R.Err, C.Says)) << R.Err;
    EXPECT_TRUE(Has(R.Err, C.Usage)) << R.Err;
    EXPECT_EQ(R.Out, "");
  }
}

TEST(Usage, HelpShowsDefaultsExitCodesAndThePortVariable) {
  for (const auto& Args : std::vector<std::vector<std::string>>{{"--help"}, {"upload", "--help"}}) {
    const TRun R = Torvan(Args);
    EXPECT_EQ(R.Code, 0) << Joined(Args);
    EXPECT_TRUE(Has(R.Out, "130  interrupted by Ctrl+C")) << R.Out;
    EXPECT_TRUE(Has(R.Out, "TORVAN_SERIAL_PORTS")) << R.Out;
  }
  EXPECT_TRUE(Has(Torvan({"status", "--help"}).Out, "=10")) << "the time-out's default";
  const TRun V = Torvan({"--version"});
  EXPECT_EQ(V.Code, 0);
  EXPECT_EQ(V.Out, std::string("torvan ") + TORVAN_VERSION + "\n");
}

// The codes the service buttons send have not been checked against the controller's
// command set; whoever sends command codes from here is told so, and which they are.
TEST(Usage, ServiceCodeHelpNamesTheCodesStillToBeConfirmed) {
  const TRun R = Torvan({"service", "code", "--help"});
  EXPECT_EQ(R.Code, 0);
  EXPECT_TRUE(Has(R.Out, "still to be confirmed against the controller's command set")) << R.Out;
  for (const char* Code : {"keyboard calibration 0xCA01", "general reset 0xDEAD (57005)"})
    EXPECT_TRUE(Has(R.Out, Code)) << Code;
  EXPECT_TRUE(Has(R.Out, "130  interrupted by Ctrl+C")) << "the exit codes still follow";
  EXPECT_FALSE(Has(Torvan({"service", "serial", "--help"}).Out, "still to be confirmed"));
}

// Checked before the controller is read: the port given does not exist, so a check made
// after looking for the controller would end with 2.
TEST(OutputFiles, AreCheckedBeforeTheController) {
  TTempFolder Folder;
  const struct {
    const char* Name;
    std::vector<std::string> Args;
    const char* Says;
  } Cases[] = {
      {"Directory", {"download", "-o", Folder / ""}, "is a directory"},
      {"MissingFolder", {"download", "-o", Folder / "no/unit.par"}, "does not exist"},
      {"Device", {"download", "-o", "/dev/null"}, "is a device"},
      {"CsvInADirectory", {"log", "events", "--csv", Folder / ""}, "is a directory"},
      {"CurveInAMissingFolder",
       {"curve", "get", "fuel", "-o", Folder / "no/fuel.fsr"},
       "does not exist"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::vector<std::string> A = C.Args;
    A.insert(A.end(), {"--port", "/nonexistent/tty"});
    const TRun R = Torvan(A);
    EXPECT_EQ(R.Code, 1);
    EXPECT_TRUE(Has(R.Err, C.Says)) << R.Err;
  }
}

TEST(OutputFiles, AReadOnlyFolderIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
  TTempFolder Folder;
  const std::string Locked = Folder / "locked";
  ASSERT_EQ(::mkdir(Locked.c_str(), 0500), 0);
  const TRun R = Torvan({"download", "-o", Locked + "/unit.par", "--port", "/nonexistent/tty"});
  EXPECT_EQ(R.Code, 1);
  EXPECT_TRUE(Has(R.Err, "cannot be written")) << R.Err;
  ::rmdir(Locked.c_str());
}

class UploadLimits : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(Torvan({"download", "--fast", "-o", File, "--port", Sim.Port()}).Code, 0);
    // Word 3 (mains overvoltage) with its limits from the same file.
    Max = std::stoi(Value(File, "MaxPar", "maxVal3"));
    ASSERT_GE(Max, std::stoi(Value(File, "MinPar", "minVal3")));
    Edit(File, {{3, std::to_string(Max + 4700)}});
  }

  TTempFolder Folder;
  const std::string State = Folder / "state.json";
  const std::string File = Folder / "unit.par";
  TSimRun Sim{{"--state", State}};
  int Max = 0;
};

TEST_F(UploadLimits, AWordOutsideTheFilesLimitsIsRefusedAndNothingIsSent) {
  const TRun R = Torvan({"upload", "--fast", File, "--port", Sim.Port()});
  EXPECT_EQ(R.Code, 1);
  EXPECT_TRUE(Has(R.Err, "Parâmetros da Rede > Tensão Máxima (word 3): ")) << R.Err;
  EXPECT_TRUE(Has(R.Err, std::to_string(Max + 4700) + " V is outside its limits")) << R.Err;
  EXPECT_FALSE(Has(R.Out, "written")) << R.Out;
  EXPECT_FALSE(std::ifstream(State).good()) << "the controller was written to";
}

TEST_F(UploadLimits, ForceSendsItAnyway) {
  const TRun R = Torvan({"upload", "--fast", "--force", File, "--port", Sim.Port()});
  EXPECT_EQ(R.Code, 0) << R.Err;
  EXPECT_TRUE(Has(R.Err, "outside its limits")) << R.Err;
  EXPECT_TRUE(Has(R.Out, "block 1 written")) << R.Out;
  EXPECT_EQ(Register(State, 5003), Max + 4700);
}

// A file's limits are no promise about the controller's: the upload holds every value it would
// change to the limits the controller reports, read just before.
TEST(ControllerLimits, AWordOutsideThemIsRefusedThoughTheFileAllowsIt) {
  TTempFolder Folder;
  const std::string State = Folder / "state.json", File = Folder / "unit.par";
  TSimRun Sim({"--state", State});
  ASSERT_EQ(Torvan({"download", "--fast", "-o", File, "--port", Sim.Port()}).Code, 0);
  Edit(File, {{1, "5"}});
  auto Ini = params::TIniFile::Load(File);
  Ini.WriteString("MinPar", "minVal1", "0");  // the controller's is 150 V
  Ini.Save(File);

  const TRun R = Torvan({"upload", "--fast", File, "--port", Sim.Port()});
  EXPECT_EQ(R.Code, 1);
  EXPECT_TRUE(Has(R.Err,
                  "  Parâmetros da Rede > Tensão Mínima (word 1): 5 V is outside its "
                  "limits (the controller's 150 V .. 240 V, the file's 0 V .. 240 V)\n"))
      << R.Err;
  EXPECT_FALSE(Has(R.Out, "written")) << R.Out;
  EXPECT_FALSE(std::ifstream(State).good()) << "the controller was written to";

  const TRun Forced = Torvan({"upload", "--fast", "--force", File, "--port", Sim.Port()});
  EXPECT_EQ(Forced.Code, 0) << Forced.Err;
  EXPECT_EQ(Register(State, 5001), 5);
}

// A value line that is not cleanly one number would go out as another number: word 133
// holds 4095 and a file cut after "par133=40" would send 40. The file is refused with the
// line named, --force or not, and nothing is sent.
TEST(UploadValueLines, ThatAreNotCleanlyOneNumberAreRefusedAndNothingIsSent) {
  TTempFolder Folder;
  const std::string State = Folder / "state.json", File = Folder / "unit.par";
  TSimRun Sim({"--state", State});
  ASSERT_EQ(Torvan({"download", "--fast", "-o", File, "--port", Sim.Port()}).Code, 0);
  const std::string Text = simtest::ReadFile(File);
  const std::string Line = "\r\npar133=4095\r\n";
  const auto At = Text.find(Line);
  ASSERT_NE(At, std::string::npos) << Text;
  const std::string Before = Text.substr(0, At + 2), After = Text.substr(At + Line.size() - 2);
  const std::string Number =
      "line " + std::to_string(std::count(Before.begin(), Before.end(), '\n') + 1) + ": ";

  const struct {
    const char* Name;
    std::string Bytes;
    const char* Says;
  } Cases[] = {
      {"JunkAfterTheNumber", Before + "par133=4095 abc" + After,
       "[Parametros] par133 = 4095 abc is not one number from 0 to 65535"},
      {"LoneCarriageReturn", Before + "par133=4\r095" + After,
       "[Parametros] par133 = 4 is cut off by a lone carriage return (CR)"},
      {"LastLineCut", Before + "par133=40",
       "[Parametros] par133 = 40 is the last line and has no line end"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    std::ofstream(File, std::ios::binary | std::ios::trunc) << C.Bytes;
    const TRun R = Torvan({"upload", "--fast", "--force", File, "--port", Sim.Port()});
    EXPECT_EQ(R.Code, 1);
    EXPECT_TRUE(Has(R.Err, "  " + Number + C.Says)) << R.Err;
    EXPECT_FALSE(Has(R.Out, "written")) << R.Out;
    EXPECT_FALSE(std::ifstream(State).good()) << "the controller was written to";
  }
}

// Ctrl+C while the blocks go out: the block in flight is finished, the rest are not sent, and
// the report says which is which, agreeing with what the controller holds.
TEST(UploadInterrupt, StopsAfterTheBlockInFlightAndSaysWhatWasWritten) {
  TTempFolder Folder;
  const std::string State = Folder / "state.json", File = Folder / "unit.par";
  // Late replies keep each block in flight long enough for the signal to land in the middle.
  TSimRun Sim({"--state", State, "--reply-delay", "100"});
  ASSERT_EQ(Torvan({"download", "--fast", "-o", File, "--port", Sim.Port()}).Code, 0);
  // One change in each block: word 3 (block 1), word 80 (block 2), word 120 (block 3).
  const int Old[] = {std::stoi(Value(File, "Parametros", "par3")),
                     std::stoi(Value(File, "Parametros", "par80")),
                     std::stoi(Value(File, "Parametros", "par120"))};
  Edit(File, {{3, std::to_string(Old[0] + 1)},
              {80, std::to_string(Old[1] + 1)},
              {120, std::to_string(Old[2] + 1)}});

  testsupport::TChildProcess P({TORVAN_CLI_PATH, "upload", "--fast", File, "--port", Sim.Port()});
  std::string Out;
  int Words = 0;
  while (Words < 3) {
    const auto Line = P.ReadLine(30s);
    ASSERT_TRUE(Line) << "the upload listed no changes; stderr: " << P.Stderr();
    Out += *Line + "\n";
    if (Line->find(" (word ") != std::string::npos) ++Words;
  }
  ::kill(P.Pid(), SIGINT);  // the first block is on its way now
  const TRun R = Finish(P, Out);
  EXPECT_EQ(R.Code, 130) << R.Out << R.Err;
  EXPECT_TRUE(Has(R.Err, "upload interrupted")) << R.Err;

  const struct {
    const char* Name;
    int Register;
    int Old;
  } Blocks[] = {{"block 1", 5003, Old[0]}, {"block 2", 5080, Old[1]}, {"block 3", 5120, Old[2]}};
  int NotWritten = 0;
  for (const auto& B : Blocks) {
    const bool Written = Has(R.Out, std::string(B.Name) + " written");
    const bool Left = Has(R.Out, std::string(B.Name) + " not written");
    EXPECT_NE(Written, Left) << B.Name << " reported once, either way:\n" << R.Out;
    NotWritten += Left;
    const int Held = std::ifstream(State).good() ? Register(State, B.Register) : B.Old;
    EXPECT_EQ(Held, Written ? B.Old + 1 : B.Old) << B.Name;
  }
  EXPECT_GE(NotWritten, 1) << R.Out;
}
