#include "cli/firmware_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include "cli/cli_session.h"

namespace cli {

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;
// The loader asks for the next chunk at once; this much silence means it will not.
constexpr auto Silence = 30s;

// A progress line on a terminal, redrawn in place; plain lines at every tenth otherwise.
class TProgress {
 public:
  TProgress(std::ostream& Out, std::int64_t Total)
      : FOut(Out), FTotal(Total), FTerminal(isatty(STDOUT_FILENO) == 1), FStart(TClock::now()) {}

  void Show(std::int64_t Sent) {
    const int Percent = FTotal > 0 ? static_cast<int>(Sent * 100 / FTotal) : 0;
    if (!FTerminal) {
      if (Percent / 10 == FLastTenth) return;
      FLastTenth = Percent / 10;
      FOut << Percent << "% " << Sent << '/' << FTotal << " bytes\n" << std::flush;
      return;
    }
    const double Seconds = std::chrono::duration<double>(TClock::now() - FStart).count();
    const double Rate = Seconds > 0 ? Sent / Seconds : 0;
    const double Left = Rate > 0 ? (FTotal - Sent) / Rate : 0;
    char Line[160];
    const int Bar = Percent * 30 / 100;
    std::snprintf(Line, sizeof Line, "\r[%-30.*s] %3d%%  %lld/%lld bytes  %.1f kB/s  %3.0f s left ",
                  Bar, "##############################", Percent, static_cast<long long>(Sent),
                  static_cast<long long>(FTotal), Rate / 1000, Left);
    FOut << Line << std::flush;
  }
  void End() {
    if (FTerminal) FOut << '\n';
  }

 private:
  std::ostream& FOut;
  std::int64_t FTotal;
  bool FTerminal;
  TClock::time_point FStart;
  int FLastTenth = -1;
};

}  // namespace

int RunFirmware(const TFirmwareOptions& Options, std::ostream& Out, std::ostream& Err) {
  // A file that cannot be an image is refused before the controller's link is touched.
  std::error_code Error;
  const auto Size = std::filesystem::file_size(Options.File, Error);
  if (Error || Size < 4) {
    Err << "torvan: " << Options.File
        << (Error ? ": " + Error.message() : std::string(": too short to be a firmware image"))
        << '\n';
    return 1;
  }
  TSession S(Options.Port);
  std::string Failure;
  S.Loop.SetExceptionHandler([&](std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& Ex) {
      if (Failure.empty()) Failure = Ex.what();
    }
  });
  if (!S.Connect(
          std::chrono::milliseconds(static_cast<long long>(Options.TimeoutSeconds * 1000)))) {
    Err << "no controller found\n";
    return 2;
  }
  Out << "sending " << Options.File << " to " << S.Where() << '\n';
  auto& F = S.Form.Firmware;
  // The command line has no file dialog: the file is the one the dialog would have kept.
  F.filefrom = Options.File;
  const auto Identified = S.Form.Ident.Identifications;
  try {
    F.Image5Click();
    F.SpeedButton39Click();
  } catch (const std::exception& E) {
    Err << "torvan: " << E.what() << '\n';
    return 1;
  }
  if (F.NumRead == 0) {
    Err << "torvan: cannot read " << Options.File << '\n';
    return 1;
  }
  if (!F.Ready()) {
    Err << "torvan: " << S.Form.Model["SpeedButton40"].Hint << '\n';
    return 2;
  }
  TProgress Progress(Out, F.NumRead);
  std::int32_t Seen = -1;
  auto Moved = TClock::now();
  F.OnProgress = [&] {
    Progress.Show(F.posicaoOta);
    Moved = TClock::now();
  };
  try {
    F.SpeedButton40Click();
  } catch (const std::exception& E) {
    Err << "torvan: " << E.what() << '\n';
    return 2;
  }
  while (!F.Finished && Failure.empty()) {
    S.Loop.RunUntil([&] { return F.Finished || !Failure.empty() || F.posicaoOta != Seen; }, 1s);
    Seen = F.posicaoOta;
    if (TClock::now() - Moved > Silence) {
      Progress.End();
      Err << "torvan: the controller stopped asking for the image at " << F.posicaoOta << " of "
          << F.NumRead << " bytes\n";
      return 2;
    }
  }
  Progress.End();
  if (!Failure.empty()) {
    Err << "torvan: " << Failure << '\n';
    return 2;
  }
  Out << "image sent; waiting for the controller to restart\n" << std::flush;
  // The window starts afresh 4 s after the end and scans both speeds; so does this.
  if (!S.Loop.RunUntil([&] { return S.Form.Ident.Identifications > Identified; }, 34s)) {
    Err << "torvan: the controller did not answer again within 30 s of its restart\n";
    return 2;
  }
  Out << "controller back: " << S.Where() << '\n';
  return 0;
}

}  // namespace cli
