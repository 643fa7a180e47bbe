#include "cli/firmware_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <sstream>

#include "app/failure.h"
#include "cli/cli_session.h"
#include "cli/visible_stream.h"
#include "firmware/gateway_rule.h"
#include "firmware/image_file.h"

namespace cli {

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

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
    // The carriage return is the command line's own: it rewrites the progress line in place.
    WriteRaw(FOut, Line);
    FOut << std::flush;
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
  std::string Described;
  try {
    Described = firmware::DescribeImage(Options.File, firmware::ReadImageFile(Options.File));
  } catch (const app::TFailure& E) {
    Err << "torvan: " << E.Plain() << '\n';
    return 1;
  }
  // Refused on the address alone, before the link is even opened.
  if (Options.Port) {
    if (const auto Refusal = firmware::GatewayRefusal(*Options.Port); !Refusal.empty()) {
      Err << "torvan: " << Refusal << '\n';
      return 2;
    }
  }
  TSession S(Options.Port);
  // The window's handler shows the core's failures in its own words; this one keeps the
  // first cause for the one line below.
  std::string Failure;
  S.Loop.SetExceptionHandler([&](std::exception_ptr E) {
    if (Failure.empty()) Failure = PlainCause(E);
  });
  if (!S.Connect(
          std::chrono::milliseconds(static_cast<long long>(Options.TimeoutSeconds * 1000)))) {
    Err << "no controller found\n";
    return 2;
  }
  // A scan may have found the controller behind a gateway the port list names.
  const std::string& Port = S.Form.Link.ModbusConnection1.Port();
  if (const auto Refusal = firmware::GatewayRefusal(Port); !Refusal.empty()) {
    Err << "torvan: " << Refusal << '\n';
    return 2;
  }
  if (const auto Note = firmware::GatewayNote(Port); !Note.empty()) Out << "note: " << Note << '\n';
  Out << "image " << Described << '\n';
  Out << "sending " << Options.File << " to " << S.Where() << '\n';
  auto& F = S.Form.Firmware;
  std::optional<TProgress> Progress;
  // Every failure from here on, whichever call failed, ends the same way: how far the image
  // got, why it stopped, and what the technician must do about it.
  auto Stopped = [&](const std::string& Cause) {
    if (Progress) Progress->End();
    Err << "torvan: firmware transfer stopped at " << F.posicaoOta << " of " << F.NumRead
        << " bytes: " << Cause
        << "; the controller may hold a partial image: send the image again\n";
    return 2;
  };
  const auto Identified = S.Form.Ident.Identifications;
  try {
    F.Image5Click();
    F.Load(Options.File);
  } catch (const std::exception&) {
    Err << "torvan: cannot read " << Options.File << " as a firmware image\n";
    return 1;
  }
  if (F.NumRead == 0) {
    Err << "torvan: cannot read " << Options.File << '\n';
    return 1;
  }
  if (!F.Ready()) return Stopped(F.PortCause.empty() ? "the port did not open" : F.PortCause);
  Progress.emplace(Out, F.NumRead);
  std::int32_t Seen = -1;
  auto Moved = TClock::now();
  F.OnProgress = [&] { Progress->Show(F.posicaoOta); };
  try {
    F.SpeedButton40Click();
  } catch (...) {
    return Stopped(PlainCause(std::current_exception()));
  }
  const auto Silence = std::chrono::duration<double>(Options.LoaderWaitSeconds);
  while (!F.Finished && Failure.empty()) {
    S.Loop.RunUntil([&] { return F.Finished || !Failure.empty() || F.posicaoOta != Seen; }, 1s);
    // The image's position, not the progress line, tells that the loader still asks: the
    // window hears of the image only when its gauge moves, which on a slow gateway's line
    // may take longer than the silence allowed.
    if (F.posicaoOta != Seen) Moved = TClock::now();
    Seen = F.posicaoOta;
    if (!F.Finished && Failure.empty() && TClock::now() - Moved > Silence) {
      std::ostringstream Cause;
      Cause << "the controller stopped asking for the image (silent for "
            << Options.LoaderWaitSeconds << " s)";
      return Stopped(Cause.str());
    }
  }
  if (!Failure.empty()) return Stopped(Failure);
  Progress->End();
  Out << "image sent; waiting for the controller to restart\n" << std::flush;
  // The window starts afresh 4 s after the end and scans both speeds; so does this. The
  // image is whole by now: a controller that stays silent is not holding part of one.
  if (!S.Loop.RunUntil([&] { return S.Form.Ident.Identifications > Identified; }, 34s)) {
    Err << "torvan: the controller did not answer again within 30 s of its restart\n";
    return 2;
  }
  Out << "controller back: " << S.Where() << '\n';
  return 0;
}

}  // namespace cli
