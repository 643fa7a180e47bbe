// The fault matrix: every job of the torvan command line against a torvan-sim that is silent,
// garbled, late, at the wrong speed, dies after a few replies, refuses a register, or is
// killed or restarted in the middle of the job. Each cell says how the job must end: its
// exit code, the words that name what failed, and that nothing was lost (an output file
// keeps its old bytes, a block reported as written is in the controller, nothing that was
// not confirmed is reported as sent). Every run is bounded: a command still running at its
// limit is killed and the cell fails.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "params/ini_file.h"
#include "sim_harness.h"

using namespace std::chrono_literals;
using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

// What happens to the controller's simulator while the job runs.
enum class TMidJob {
  None,
  Kill,     // SIGKILL: the port vanishes
  Restart,  // killed, then a fresh simulator on the same link path and state file
};

struct TCell {
  const char* Name = "";
  std::vector<std::string> Sim{};  // the controller simulator's faults
  std::vector<std::string>
      Args{};    // torvan's; {out} {csv} {set} {curve} {image} {bigimage} {meter} filled in
  int Code = 2;  // the exit code expected
  std::vector<std::string> Says{};   // each must appear on stdout or stderr
  std::vector<std::string> Never{};  // none may appear: what would claim a success
  TMidJob Mid = TMidJob::None;
  // The mid-job event comes after a stdout line starting so; without one, when the simulator
  // vanishes by itself (--vanish-after N: at a known request, never at a moment of the clock).
  const char* MidAfterLine = nullptr;
  std::vector<std::string> Meter{};  // a reference meter with these options, when not empty
  // torvan --timeout: how long finding the controller may take. A controller that answers is
  // found at its first reply, so only the cells where none ever does wait it out; the others
  // leave room for a simulator starved by whatever else the machine runs.
  double Timeout = 10;
  bool Fast = true;                  // --fast (the mid-job cells that go by the clock want it off)
  std::chrono::seconds Limit = 30s;  // the hard limit of the run
};

void PrintTo(const TCell& C, std::ostream* Os) {
  *Os << C.Name;
}

std::string Fill(std::string Text, const std::map<std::string, std::string>& Values) {
  for (const auto& [Key, Value] : Values) {
    for (auto At = Text.find(Key); At != std::string::npos; At = Text.find(Key, At + Value.size()))
      Text.replace(At, Key.size(), Value);
  }
  return Text;
}

bool Exists(const std::string& Path) {
  return std::ifstream(Path).good();
}

const std::string OldBytes = "the user's old file: nothing may overwrite it with half a job\n";

// Made for every cell (ctest runs each in a process of its own, and a failure here must fail
// the cell, not skip it): a parameter set whose words 10, 60 and 130 (one in each block) differ
// from the simulator's, a sensor curve, and a small firmware image.
class FaultMatrix : public testing::TestWithParam<TCell> {
 protected:
  void SetUp() override {
    Shared = std::make_unique<TTempFolder>();
    const std::string Data = *Shared / "data";
    ::setenv("XDG_DATA_HOME", Data.c_str(), 1);
    TSimRun Sim({});
    const std::string Set = *Shared / "set.par", Curve = *Shared / "curve.tsr";
    ASSERT_EQ(Run({"download", "--fast", "-o", Set, "--port", Sim.Port()}), "0");
    ASSERT_EQ(Run({"curve", "get", "temperature", "--fast", "-o", Curve, "--port", Sim.Port()}),
              "0");
    auto Ini = params::TIniFile::Load(Set);
    for (const int Word : ChangedWords) {
      const std::string Key = "par" + std::to_string(Word);
      const int Old = std::stoi(Ini.ReadString("Parametros", Key, "0"));
      const int New = Word == 130 ? Old ^ 0x0100 : Old == 0 ? 1 : Old - 1;
      Ini.WriteString("Parametros", Key, std::to_string(New));
      SetValues[Word] = New;
    }
    Ini.Save(Set);
    std::string Image(4096, '\0');
    for (std::size_t I = 0; I < Image.size(); ++I) Image[I] = static_cast<char>(I * 13 + I / 101);
    std::ofstream(*Shared / "new.Bin", std::ios::binary) << Image;
    // More than a pseudo-terminal holds unread, so that writes into an unread line block.
    Image.resize(200 * 1024);
    for (std::size_t I = 0; I < Image.size(); ++I) Image[I] = static_cast<char>(I * 7 + I / 97);
    std::ofstream(*Shared / "big.Bin", std::ios::binary) << Image;
  }
  void TearDown() override { Shared.reset(); }

  // "0", or the exit status and what torvan said on stderr.
  static std::string Run(const std::vector<std::string>& Args) {
    std::vector<std::string> Argv = {TORVAN_CLI_PATH};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    testsupport::TChildProcess P(Argv);
    while (P.ReadLine(30s)) {
    }
    const auto Status = P.Wait(30s);
    if (Status && WIFEXITED(*Status) && WEXITSTATUS(*Status) == 0) return "0";
    return "status " + std::to_string(Status ? *Status : -1) + ": " + P.Stderr();
  }

  static inline std::unique_ptr<TTempFolder> Shared;
  static inline const int ChangedWords[] = {10, 60, 130};
  static inline std::map<int, int> SetValues;
};

// Register 5000+K holds parameter word K; "block 2 written (registers 5055..5104)".
std::vector<std::pair<int, int>> BlocksClaimed(const std::string& Out) {
  std::vector<std::pair<int, int>> Blocks;
  static const std::regex Written(R"(block \d+ written \(registers (\d+)\.\.(\d+)\))");
  for (std::sregex_iterator I(Out.begin(), Out.end(), Written), End; I != End; ++I)
    Blocks.emplace_back(std::stoi((*I)[1]), std::stoi((*I)[2]));
  return Blocks;
}

TEST_P(FaultMatrix, EndsAsWrittenDown) {
  const TCell& C = GetParam();
  TTempFolder Folder;
  const std::string Link = Folder / "ttySIM0", State = Folder / "controller.json";
  const std::string Out = Folder / "out.par", Csv = Folder / "log.csv";
  std::ofstream(Out, std::ios::binary) << OldBytes;
  std::ofstream(Csv, std::ios::binary) << OldBytes;

  std::vector<std::string> SimArgs = {"--link", Link, "--state", State};
  auto Sim = std::make_unique<TSimRun>([&] {
    auto A = SimArgs;
    A.insert(A.end(), C.Sim.begin(), C.Sim.end());
    return A;
  }());
  std::optional<TSimRun> Meter;
  const std::string MeterLink = Folder / "ttyMETER0";
  if (!C.Meter.empty()) {
    std::vector<std::string> A = {"--meter", "--link", MeterLink};
    for (const auto& F : C.Meter)
      if (F != "--meter") A.push_back(F);
    Meter.emplace(A);
  }
  const std::map<std::string, std::string> Values = {{"{out}", Out},
                                                     {"{csv}", Csv},
                                                     {"{set}", *Shared / "set.par"},
                                                     {"{curve}", *Shared / "curve.tsr"},
                                                     {"{image}", *Shared / "new.Bin"},
                                                     {"{bigimage}", *Shared / "big.Bin"},
                                                     {"{meter}", MeterLink}};
  std::vector<std::string> Argv = {TORVAN_CLI_PATH};
  for (const auto& A : C.Args) Argv.push_back(Fill(A, Values));
  // A simulator behind a network gateway is reached at the address it prints.
  const bool Gateway = std::any_of(C.Sim.begin(), C.Sim.end(), [](const std::string& A) {
    return A == "--tcp" || A == "--rtu-tcp";
  });
  const std::string Port = Gateway ? Sim->Port() : Link;
  Argv.insert(Argv.end(), {"--port", Port, "--timeout", std::to_string(C.Timeout)});
  if (C.Fast) Argv.push_back("--fast");

  const auto Deadline = std::chrono::steady_clock::now() + C.Limit;
  testsupport::TChildProcess P(Argv);
  std::string Said;
  bool MidDone = C.Mid == TMidJob::None;
  auto MidJob = [&] {
    MidDone = true;
    Sim->Kill();
    Sim.reset();
    if (C.Mid == TMidJob::Restart) Sim = std::make_unique<TSimRun>(SimArgs);
  };
  for (;;) {
    const auto Now = std::chrono::steady_clock::now();
    if (Now >= Deadline) break;
    auto Wait = std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - Now);
    const bool WatchSim = !MidDone && !C.MidAfterLine;
    if (WatchSim) {
      if (Sim->Process().Wait(0ms)) {
        MidJob();
        continue;
      }
      Wait = std::min<std::chrono::milliseconds>(Wait, 20ms);
    }
    const auto Line = P.ReadLine(Wait);
    if (!Line) {
      if (WatchSim && P.Wait(0ms) == std::nullopt) continue;  // still waiting for the sim
      // torvan may see the port close a moment before the simulator's exit is reported.
      if (WatchSim && Sim->Process().Wait(2s)) MidJob();
      break;  // stdout closed, or the limit
    }
    Said += *Line + "\n";
    if (!MidDone && C.MidAfterLine && Line->rfind(C.MidAfterLine, 0) == 0) MidJob();
  }
  const auto Left = Deadline - std::chrono::steady_clock::now();
  auto Status = P.Wait(std::max(std::chrono::duration_cast<std::chrono::milliseconds>(Left), 1ms));
  const bool Ended = Status.has_value();
  if (!Ended) P.Stop(1s);
  Said += P.Stderr();
  ASSERT_TRUE(Ended) << "torvan did not end within " << C.Limit.count() << " s; said:\n" << Said;
  ASSERT_TRUE(WIFEXITED(*Status)) << "torvan died of signal " << WTERMSIG(*Status) << ":\n" << Said;
  EXPECT_TRUE(MidDone) << "the job ended before the simulator was "
                       << "killed; said:\n"
                       << Said;
  EXPECT_EQ(WEXITSTATUS(*Status), C.Code) << Said;
  for (const auto& S : C.Says) EXPECT_NE(Said.find(S), std::string::npos) << S << "\n" << Said;
  for (const auto& S : C.Never) EXPECT_EQ(Said.find(S), std::string::npos) << S << "\n" << Said;

  // An output file is never left half-written: a failed job leaves the old bytes.
  if (C.Code != 0) {
    EXPECT_EQ(simtest::ReadFile(Out), OldBytes) << "-o file";
    EXPECT_EQ(simtest::ReadFile(Csv), OldBytes) << "--csv file";
  }
  // Every block reported as written is in the controller, word for word.
  const auto Claimed = BlocksClaimed(Said);
  if (!Claimed.empty()) {
    ASSERT_TRUE(Exists(State))
        << "blocks reported written, but nothing ever reached the controller";
    const auto J = nlohmann::json::parse(simtest::ReadFile(State)).at("registers");
    for (const auto& [First, Last] : Claimed) {
      for (const auto& [Word, Value] : SetValues) {
        if (5000 + Word < First || 5000 + Word > Last) continue;
        EXPECT_EQ(J.at(std::to_string(5000 + Word)).get<int>(), Value)
            << "word " << Word << " reported written, but the controller does not hold it";
      }
    }
  }
}

// The --timeout of the cells whose controller never answers: each waits it out in full.
constexpr double NoneAnswers = 1.5;

const std::string PartialImage = "; the controller may hold a partial image: send the image again";
// No success, and none of the window's words: the command line speaks English.
const std::vector<std::string> FirmwareNever = {"image sent", "porta", "Falha"};

const std::vector<std::string> NoneSent = {"written", "sent to", "read back unchanged", "set to",
                                           "wrote"};

// Requests of an upload with --fast: the identification, the as-found read of the whole
// configuration (names included), then the three block writes. After this many replies the
// controller has taken block 1 and dies while block 2 is on its way.
const std::string RepliesUpToBlock1 = "55";
// Two replies more: all three blocks confirmed, then the read-back finds nobody.
const std::string RepliesUpToBlock3 = "57";

INSTANTIATE_TEST_SUITE_P(
    Cells, FaultMatrix,
    testing::Values(
        // Finding the controller: nothing answers in a way the scan can take.
        TCell{.Name = "IdentifySilent",
              .Sim = {"--silent"},
              .Args = {"identify"},
              .Says = {"no controller found"},
              .Timeout = NoneAnswers},
        TCell{.Name = "IdentifyWrongSpeed",
              .Sim = {"--baud", "9600"},
              .Args = {"identify"},
              .Says = {"no controller found"},
              .Timeout = NoneAnswers},
        TCell{.Name = "IdentifyLateReplies",
              .Sim = {"--reply-delay", "1500"},
              .Args = {"identify"},
              .Says = {"no controller found"},
              .Timeout = NoneAnswers},
        TCell{.Name = "IdentifyGarbledEveryReply",
              .Sim = {"--garble", "1"},
              .Args = {"identify"},
              .Says = {"no controller found"},
              .Timeout = NoneAnswers},
        // The scan's second speed finds it: a controller at 512000 is only missed on one pass.
        TCell{.Name = "IdentifyAtTheScansOtherSpeed",
              .Sim = {"--baud", "512000"},
              .Args = {"identify"},
              .Code = 0,
              .Says = {"512000"}},

        // Download: the old file stays as it was, whatever stops the read cycle.
        TCell{.Name = "DownloadGarbled",
              .Sim = {"--garble", "3"},
              .Args = {"download", "-o", "{out}"},
              .Says = {"download stopped", "invalid frame"}},
        TCell{.Name = "DownloadFailAfter",
              .Sim = {"--fail-after", "20"},
              .Args = {"download", "-o", "{out}"},
              .Says = {"download stopped", "did not answer: no reply"}},
        TCell{.Name = "DownloadException",
              .Sim = {"--exception-at", "5060"},
              .Args = {"download", "-o", "{out}"},
              .Says = {"register 5001", "exception code 4"}},
        // The identification takes a few replies and the download about 55: the port
        // vanishes at the 21st request, mid-download.
        TCell{.Name = "DownloadSimulatorKilled",
              .Sim = {"--vanish-after", "20"},
              .Args = {"download", "-o", "{out}"},
              .Says = {"download stopped"},
              .Never = {"downloaded"},
              .Mid = TMidJob::Kill,
              .Fast = false},
        TCell{.Name = "DownloadSimulatorRestarted",
              .Sim = {"--vanish-after", "20"},
              .Args = {"download", "-o", "{out}"},
              .Says = {"download stopped"},
              .Never = {"downloaded"},
              .Mid = TMidJob::Restart,
              .Fast = false},

        // Upload: what the controller did not confirm is never reported as sent.
        // Through network gateways: one that closes the connection mid-job (the simulator
        // behind it vanishes), and one whose controller stops answering, which a Modbus TCP
        // gateway says itself with exception 0x0B.
        TCell{.Name = "DownloadGatewayClosesMidJob",
              .Sim = {"--tcp", "0", "--vanish-after", "20"},
              .Args = {"download", "-o", "{out}"},
              .Says = {"download stopped", "the link closed before it was answered"},
              .Never = {"downloaded"},
              .Mid = TMidJob::Kill,
              .Fast = false},
        TCell{.Name = "DownloadRtuGatewayClosesMidJob",
              .Sim = {"--rtu-tcp", "0", "--vanish-after", "20"},
              .Args = {"download", "-o", "{out}"},
              .Says = {"download stopped", "the link closed before it was answered"},
              .Never = {"downloaded"},
              .Mid = TMidJob::Kill,
              .Fast = false},
        // A gateway that takes the connection and then hangs: the request waits out its
        // time-out and the job ends there, as on a silent line.
        TCell{.Name = "IdentifyGatewayStalls",
              .Sim = {"--tcp", "0", "--gateway-stall-after", "0"},
              .Args = {"identify"},
              .Says = {"no controller found"},
              .Timeout = NoneAnswers},
        // A gateway whose controller's first reply is lost is asked again while --timeout lasts.
        TCell{.Name = "IdentifyGatewayLosesTheFirstReply",
              .Sim = {"--tcp", "0", "--miss-first", "1"},
              .Args = {"identify"},
              .Code = 0,
              .Says = {"TorvanC"}},
        TCell{.Name = "DownloadGatewayStallsMidJob",
              .Sim = {"--tcp", "0", "--gateway-stall-after", "20"},
              .Args = {"download", "-o", "{out}"},
              .Says = {"download stopped", "did not answer: no reply"},
              .Never = {"downloaded"}},
        TCell{.Name = "DownloadRtuGatewayStallsMidJob",
              .Sim = {"--rtu-tcp", "0", "--gateway-stall-after", "20"},
              .Args = {"download", "-o", "{out}"},
              .Says = {"download stopped", "did not answer: no reply"},
              .Never = {"downloaded"}},
        TCell{.Name = "DownloadGatewayTargetSilent",
              .Sim = {"--tcp", "0", "--fail-after", "20"},
              .Args = {"download", "-o", "{out}"},
              .Says = {"download stopped", "exception code 11 (gateway target did not respond)"},
              .Never = {"downloaded"}},
        TCell{.Name = "UploadGatewayClosesAfterBlock1",
              .Sim = {"--tcp", "0", "--reply-delay", "100"},
              .Args = {"upload", "{set}"},
              .Says = {"block 1 written", "block 3 not sent"},
              .Never = {"block 3 written", "checked"},
              .Mid = TMidJob::Kill,
              .MidAfterLine = "block 1 written"},
        // A gateway that hangs while block 2 is on its way: block 1 stands, nothing after it
        // is called written.
        TCell{.Name = "UploadGatewayStallsAfterBlock1",
              .Sim = {"--tcp", "0", "--gateway-stall-after", RepliesUpToBlock1},
              .Args = {"upload", "{set}"},
              .Says = {"block 1 written", "block 2 not confirmed", "block 3 not sent"},
              .Never = {"block 2 written", "block 3 written", "checked"}},
        TCell{.Name = "UploadGarbled",
              .Sim = {"--garble", "2"},
              .Args = {"upload", "{set}"},
              .Says = {"upload stopped", "nothing was sent"},
              .Never = {"written"}},
        TCell{.Name = "UploadExceptionInBlock3",
              .Sim = {"--exception-at", "5130"},
              .Args = {"upload", "{set}"},
              .Says = {"register 5120", "exception code 4", "nothing was sent"},
              .Never = {"written"}},
        TCell{.Name = "UploadFailAfterBlock1",
              .Sim = {"--fail-after", RepliesUpToBlock1},
              .Args = {"upload", "{set}"},
              .Says = {"block 1 written", "block 2 not confirmed", "block 3 not sent",
                       "register 5055", "1 of 3 blocks written"},
              .Never = {"block 2 written", "block 3 written", "checked"}},
        TCell{.Name = "UploadReadBackFailAfter",
              .Sim = {"--fail-after", RepliesUpToBlock3},
              .Args = {"upload", "{set}"},
              .Says = {"block 3 written", "the blocks were written, but reading them back stopped"},
              .Never = {"checked"}},
        TCell{.Name = "UploadSimulatorKilledBeforeTheBlocks",
              .Sim = {"--reply-delay", "100"},
              .Args = {"upload", "{set}"},
              .Says = {"upload stopped", "block 1 not confirmed", "0 of 3 blocks written"},
              .Never = {"written (", "checked"},
              .Mid = TMidJob::Kill,
              .MidAfterLine = "as-found copy"},
        TCell{.Name = "UploadSimulatorKilledAfterBlock1",
              .Sim = {"--reply-delay", "100"},
              .Args = {"upload", "{set}"},
              .Says = {"block 1 written", "block 3 not sent"},
              .Never = {"block 3 written", "checked"},
              .Mid = TMidJob::Kill,
              .MidAfterLine = "block 1 written"},
        TCell{.Name = "UploadSimulatorRestartedAfterBlock1",
              .Sim = {"--reply-delay", "100"},
              .Args = {"upload", "{set}"},
              .Says = {"block 1 written", "block 3 not sent"},
              .Never = {"block 3 written", "checked"},
              .Mid = TMidJob::Restart,
              .MidAfterLine = "block 1 written"},

        // Sensor curves: a send is reported only once read back; a get keeps the old file.
        TCell{.Name = "CurveSendFailAfter",
              .Sim = {"--fail-after", "2"},
              .Args = {"curve", "send", "{curve}"},
              .Says = {"register 4000", "no reply"},
              .Never = NoneSent},
        TCell{.Name = "CurveSendException",
              .Sim = {"--exception-at", "4010"},
              .Args = {"curve", "send", "{curve}"},
              .Says = {"register 4000", "exception code 4"},
              .Never = NoneSent},
        TCell{.Name = "CurveGetGarbled",
              .Sim = {"--garble", "2"},
              .Args = {"curve", "get", "temperature", "-o", "{out}"},
              .Says = {"invalid frame"},
              .Never = {"written to"}},

        // Live status: the watch polls on through missed replies and ends when the time-out
        // has passed without one, naming the register and counting the misses.
        TCell{.Name = "StatusWatchFailAfter",
              .Sim = {"--fail-after", "3"},
              .Args = {"status", "--watch"},
              .Says = {"register 14000", "no reply", "missed in all"}},
        TCell{.Name = "StatusException",
              .Sim = {"--exception-at", "14000"},
              .Args = {"status"},
              .Says = {"register 14000", "exception code 4"}},
        TCell{.Name = "StatusWatchSimulatorKilled",
              .Args = {"status", "--watch"},
              .Says = {"status stopped"},
              .Mid = TMidJob::Kill,
              .MidAfterLine = "lamps"},

        // Both logs: a log read part-way is no log file, and the old file stays.
        TCell{.Name = "LogFailuresFailAfter",
              .Sim = {"--fail-after", "4"},
              .Args = {"log", "failures", "--csv", "{csv}"},
              .Says = {"log stopped", "no reply", "left as it was"}},
        TCell{.Name = "LogEventsGarbled",
              .Sim = {"--garble", "3"},
              .Args = {"log", "events", "--csv", "{csv}"},
              .Says = {"log stopped", "invalid frame", "left as it was"}},
        TCell{.Name = "LogEventsSilent",
              .Sim = {"--silent"},
              .Args = {"log", "events", "--csv", "{csv}"},
              .Says = {"no controller found"},
              .Timeout = NoneAnswers},

        // Keys and clock: nothing reported as sent without the controller's answer.
        TCell{.Name = "KeyStatusRefused",
              .Sim = {"--exception-at", "14000"},
              .Args = {"key", "AUTO"},
              .Says = {"exception code 4"},
              .Never = {"AUTO sent"}},
        TCell{.Name = "KeyFailAfter",
              .Sim = {"--fail-after", "2"},
              .Args = {"key", "AUTO"},
              .Says = {"no reply"},
              .Never = {"AUTO sent"}},
        TCell{.Name = "ClockFailAfter",
              .Sim = {"--fail-after", "1"},
              .Args = {"clock"},
              .Says = {"register 12039", "no reply"},
              .Never = {"set to"}},
        TCell{.Name = "ClockException",
              .Sim = {"--exception-at", "12040=6"},
              .Args = {"clock"},
              .Says = {"register 12039", "exception code 6"},
              .Never = {"set to"}},

        // Firmware: a loader that never asks, and a port that vanishes under the transfer.
        TCell{.Name = "FirmwareSilent",
              .Sim = {"--silent"},
              .Args = {"firmware", "{image}"},
              .Says = {"no controller found"},
              .Timeout = NoneAnswers},
        // Every way a transfer can stop ends in the same words, in English, with how far the
        // image got. The simulator stops at a known byte so the kill lands where the cell says.
        TCell{.Name = "FirmwareLoaderNeverAsks",
              .Sim = {"--fail-after", "1"},
              .Args = {"firmware", "{image}", "--loader-wait", "2"},
              .Says = {"firmware transfer stopped at 0 of 4096 bytes: the controller stopped "
                       "asking for the image",
                       PartialImage},
              .Never = FirmwareNever},
        TCell{.Name = "FirmwareLoaderStallsMidway",
              .Sim = {"--loader-stall-at", "1024"},
              .Args = {"firmware", "{image}", "--loader-wait", "2"},
              .Says = {"firmware transfer stopped at 1024 of 4096 bytes: the controller stopped "
                       "asking for the image",
                       PartialImage},
              .Never = FirmwareNever},
        // Killed while torvan waits for the next request: its reader finds the port gone.
        TCell{.Name = "FirmwareSimulatorKilledDuringARead",
              .Sim = {"--loader-stall-at", "1024"},
              .Args = {"firmware", "{image}"},
              .Says = {"firmware transfer stopped at 1024 of 4096 bytes: ", PartialImage},
              .Never = FirmwareNever,
              .Mid = TMidJob::Kill,
              .MidAfterLine = "25% "},
        // Killed while torvan writes chunks into a line nobody reads: the write fails, or the
        // reader finds the port gone first; either way the same words, somewhere mid-image.
        TCell{.Name = "FirmwareSimulatorKilledDuringWrites",
              .Sim = {"--loader-flood-at", "1024"},
              .Args = {"firmware", "{bigimage}"},
              .Says = {"firmware transfer stopped at ", " of 204800 bytes: ", PartialImage},
              .Never = FirmwareNever,
              .Mid = TMidJob::Kill,
              .MidAfterLine = "10% "},

        // Calibration: the meter's faults, and a controller that will not take the readings.
        TCell{.Name = "CalibrateMeterSilent",
              .Args = {"calibrate", "voltage", "--meter", "{meter}"},
              .Says = {"meter", "did not answer"},
              .Never = {"written to registers"},
              .Meter = {"--silent"}},
        TCell{.Name = "CalibrateMeterGarbled",
              .Args = {"calibrate", "current", "--meter", "{meter}"},
              .Says = {"meter", "did not answer"},
              .Never = {"written to registers"},
              .Meter = {"--garble", "1"}},
        TCell{.Name = "CalibrateMeterWrongSpeed",
              .Args = {"calibrate", "voltage", "--meter", "{meter}"},
              .Says = {"meter", "did not answer"},
              .Never = {"written to registers"},
              .Meter = {"--baud", "9600"}},
        TCell{.Name = "CalibrateMeterException",
              .Args = {"calibrate", "voltage", "--meter", "{meter}"},
              .Says = {"meter"},
              .Never = {"written to registers"},
              .Meter = {"--exception-at", "16"}},
        TCell{.Name = "CalibrateControllerRefuses",
              .Sim = {"--exception-at", "6002"},
              .Args = {"calibrate", "voltage", "--meter", "{meter}"},
              .Says = {"register 6001", "exception code 4"},
              .Never = {"written to registers"},
              .Meter = {"--meter"}},
        TCell{.Name = "CalibrateControllerFailAfter",
              .Sim = {"--fail-after", "1"},
              .Args = {"calibrate", "voltage", "--meter", "{meter}"},
              .Says = {"register 6001", "no reply"},
              .Never = {"written to registers"},
              .Meter = {"--meter"}},

        // show and compare with the controller: a failed read is exit 2, never "different".
        TCell{.Name = "CompareControllerFailAfter",
              .Sim = {"--fail-after", "20"},
              .Args = {"compare", "controller", "{set}"},
              .Says = {"compare", "no reply"}},
        TCell{.Name = "CompareControllerSilent",
              .Sim = {"--silent"},
              .Args = {"compare", "controller", "{set}"},
              .Says = {"no controller found"},
              .Timeout = NoneAnswers},
        TCell{.Name = "ShowControllerGarbled",
              .Sim = {"--garble", "2"},
              .Args = {"show"},
              .Says = {"show stopped", "invalid frame"}},
        TCell{.Name = "ShowControllerSimulatorKilled",
              .Sim = {"--vanish-after", "20"},
              .Args = {"show"},
              .Says = {"show stopped"},
              .Mid = TMidJob::Kill,
              .Fast = false},

        // Service writes.
        TCell{.Name = "ServiceCodeFailAfter",
              .Sim = {"--fail-after", "1"},
              .Args = {"service", "code", "5"},
              .Says = {"register 20000", "no reply"},
              .Never = {"wrote"}},
        TCell{.Name = "ServiceCodeException",
              .Sim = {"--exception-at", "20000"},
              .Args = {"service", "code", "5"},
              .Says = {"register 20000", "exception code 4"},
              .Never = {"wrote"}},
        TCell{.Name = "ServiceDisplayGarbled",
              .Sim = {"--garble", "2"},
              .Args = {"service", "display", "A", "B"},
              .Says = {"invalid frame"},
              .Never = {"wrote"}}),
    [](const testing::TestParamInfo<TCell>& Info) { return std::string(Info.param.Name); });

}  // namespace
