#include "sim/simulator.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "sim/state_file.h"

namespace sim {

namespace {
// How often the live status moves on between requests.
constexpr std::uint32_t MotionMs = 250;
}  // namespace

TSimulator::TSimulator(loop::TStdEventLoop& Loop, const TSimOptions& Options)
    : FLoop(Loop), FOptions(Options), FMotion(Loop, MotionMs, false) {
  if (Options.Meter) {
    auto Meter = std::make_unique<TMeter>(Options.Volts, Options.Amps);
    for (const auto& F : Options.MeterFloats) Meter->SetFloat(F.Register, F.Value);
    for (auto Start : Options.MeterRefusals) Meter->Refuse(Start);
    FDevice = std::move(Meter);
  } else {
    TControllerConfig Config;
    Config.Identity = Options.Identity;
    Config.Clamps = Options.Clamps;
    // The controller's clock starts at the PC's local time, as the suite would set it.
    const std::time_t Now = std::time(nullptr);
    std::tm Local{};
    ::localtime_r(&Now, &Local);
    Config.ClockAtStart = static_cast<std::int64_t>(Now) + Local.tm_gmtoff;
    FController = std::make_unique<TController>(Config);
    // The controller's time starts where the loop's clock stands now.
    FController->Advance(Loop.Now());
    if (!Options.StatePath.empty()) {
      std::string Message;
      // A file that cannot be read may be someone's only copy of a controller's memory (or
      // not a state file at all): it is never replaced unless asked.
      if (LoadStateFile(Options.StatePath, *FController, Message) == TLoadOutcome::Malformed) {
        if (!Options.ResetState)
          throw std::runtime_error("cannot read the state file " + Message +
                                   "; it was left as it is. Give another --state FILE, or add "
                                   "--reset-state to start from factory settings and replace it");
        std::fprintf(stderr,
                     "torvan-sim: cannot read the state file %s; factory settings used, and "
                     "--reset-state replaces the file at the first write\n",
                     Message.c_str());
      }
    }
    if (Options.SerialGiven) FController->SetSerial(Options.Identity.Serial);
  }
  TRegisterDevice& Device = FController ? static_cast<TRegisterDevice&>(*FController) : *FDevice;
  FBinding = std::make_unique<TServerBinding>(Loop, FPort, Device, Options.Line);
  FBinding->OnWritten = [this] { SaveState(); };
  FBinding->OnFirmware = [this](const TFirmwareAnnounce& A) { StartLoader(A); };
  FMotion.OnTimer = [this, D = &Device] { D->Advance(FLoop.Now()); };
  FMotion.SetEnabled(true);
  FBinding->Open();
}

TSimulator::~TSimulator() {
  FMotion.SetEnabled(false);
  FLoader.reset();
  FBinding.reset();
}

void TSimulator::SaveState() {
  if (FOptions.StatePath.empty() || !FController) return;
  std::string Error;
  if (!SaveStateFile(FOptions.StatePath, *FController, Error))
    std::fprintf(stderr, "torvan-sim: cannot write the state file: %s\n", Error.c_str());
}

void TSimulator::StartLoader(const TFirmwareAnnounce& Announce) {
  if (FLoader) return;
  // The loader speaks its own byte stream on the same line: the Modbus server steps aside.
  FBinding->Close();
  // A start bit, eight data bits and a stop bit a byte.
  const std::chrono::nanoseconds ByteTime{
      FOptions.Line.Pace && FOptions.Line.Baud > 0 ? 10'000'000'000LL / FOptions.Line.Baud : 0};
  FLoader = std::make_unique<TLoaderSession>(
      FPort, Announce, FOptions.FirmwareOut, [this] { FLoop.Post([this] { LoaderFinished(); }); },
      FOptions.LoaderFaults, ByteTime);
}

void TSimulator::LoaderFinished() {
  FLoader.reset();
  FBinding->Resume();
}

TPortLink::TPortLink(std::string Path, std::string Target)
    : FPath(std::move(Path)), FTarget(std::move(Target)) {
  struct stat St {};
  if (::lstat(FPath.c_str(), &St) == 0) {
    if (!S_ISLNK(St.st_mode))
      throw std::runtime_error(FPath + " exists and is not a symbolic link");
    ::unlink(FPath.c_str());
  }
  if (::symlink(FTarget.c_str(), FPath.c_str()) != 0)
    throw std::runtime_error(FPath + ": " + std::strerror(errno));
}

TPortLink::~TPortLink() {
  // Only our own link goes: another simulator may have taken the name over meanwhile.
  char Buffer[4096];
  const ssize_t N = ::readlink(FPath.c_str(), Buffer, sizeof Buffer);
  if (N > 0 && std::string(Buffer, static_cast<std::size_t>(N)) == FTarget) ::unlink(FPath.c_str());
}

}  // namespace sim
