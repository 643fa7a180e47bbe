/*
 * Gives a TLoader its line, clock and thread. Run loops through read, Receive, Tick and Send until
 * the transfer finishes, the line refuses a request or the owner stops it; then it reports, pauses
 * and calls back. FStop, guarded by FMutex, is how the destructor reaches the thread, whether that
 * is polling or waiting on FWake.
 */
#include "sim/loader_session.h"

#include <poll.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "files/whole_file.h"
#include "sim/line_time.h"
#include "sim/loader.h"

namespace sim {

namespace {
using TClock = std::chrono::steady_clock;
// Also bounds how late an idle loop notices a stop request or the silence limit.
constexpr int PollMs = 50;
constexpr int WriteWaitMs = 1000;
}  // namespace

TLoaderSession::TLoaderSession(TPtyPort& Port, const TFirmwareAnnounce& Announce,
                               std::string Output, std::function<void()> OnFinished,
                               TLoaderFaults Faults, std::chrono::nanoseconds ByteTime)
    : FPort(Port),
      FAnnounce(Announce),
      FOutput(std::move(Output)),
      FOnFinished(std::move(OnFinished)),
      FFaults(Faults),
      FByteTime(ByteTime) {
  // Started in the body, once every member it uses is set. The port is held by reference and must
  // outlive the session.
  FThread = std::thread([this] { Run(); });
}

// Must not run on the session's own thread, so FOnFinished may not destroy the session directly:
// the thread would be joining itself. The lock is released before the join because Run needs it to
// see FStop.
TLoaderSession::~TLoaderSession() {
  {
    std::lock_guard Lock(FMutex);
    FStop = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

void TLoaderSession::Hang(const char* What, std::size_t Arrived) {
  std::fprintf(stderr, "torvan-sim: loader %s after %zu bytes\n", What, Arrived);
  std::unique_lock Lock(FMutex);
  FWake.wait(Lock, [this] { return FStop; });
}

bool TLoaderSession::Stopping() {
  std::lock_guard Lock(FMutex);
  return FStop;
}

// Returns false when the line fails or takes nothing for WriteWaitMs. An empty string succeeds
// without touching the line, which lets Run call this on every pass.
bool TLoaderSession::Send(const std::string& Bytes) {
  if (FByteTime.count() > 0 && !Bytes.empty()) {
    // Starts from the end of the previous send if that is still ahead, so requests queue as on a
    // real line. At 1 ms a byte, "*?#" is written 3 ms later.
    FSentUntil =
        std::max(TClock::now(), FSentUntil) + FByteTime * static_cast<std::int64_t>(Bytes.size());
    WaitUntil(FSentUntil);
  }
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    // A write may take only part of the bytes; the loop goes on from Done and polls for room when
    // none were taken.
    const ssize_t N = ::write(FPort.Master(), Bytes.data() + Done, Bytes.size() - Done);
    if (N > 0) {
      Done += static_cast<std::size_t>(N);
      continue;
    }
    if (N < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd P{FPort.Master(), POLLOUT, 0};
    if (::poll(&P, 1, WriteWaitMs) <= 0) return false;
  }
  return true;
}

void TLoaderSession::Run() {
  // Paced, the line's times are kept by sleeping; the kernel's default timer slack (50 us)
  // would add itself to every byte batch, and the sender would be blamed for it.
  ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  const auto Start = TClock::now();
  auto Now = [&] { return std::chrono::duration_cast<TLoader::TMillis>(TClock::now() - Start); };
  std::fprintf(stderr, "torvan-sim: loader started: %u-byte image announced\n", FAnnounce.Size);
  TLoader Loader(FAnnounce, Now());
  // The loader queued its restart request on construction; it has to go out before there is
  // anything to read.
  bool LineOk = Send(Loader.TakeOutput());
  std::uint8_t Buffer[4096];
  while (LineOk && !Loader.Finished() && !Stopping()) {
    pollfd P{FPort.Master(), POLLIN, 0};
    if (::poll(&P, 1, PollMs) > 0) {
      const ssize_t N = ::read(FPort.Master(), Buffer, sizeof Buffer);
      if (N > 0) {
        if (FByteTime.count() > 0) {
          // Holds the bytes back for their time on the line, counted from the end of the previous
          // batch if that is later than now. Now() is read after the wait, so the silence limit
          // starts at the simulated arrival.
          FReceivedUntil = std::max(TClock::now(), FReceivedUntil) + FByteTime * N;
          WaitUntil(FReceivedUntil);
        }
        Loader.Receive(Buffer, static_cast<std::size_t>(N), Now());
      }
    }
    const std::size_t Arrived = Loader.Image().size();
    // Checked before the Send below, so the request Receive has just queued stays unsent.
    // Returning here also skips the report, the pause and FOnFinished.
    if (FFaults.StallAt > 0 && Arrived >= FFaults.StallAt) return Hang("stalls", Arrived);
    if (FFaults.FloodAt > 0 && Arrived >= FFaults.FloodAt) {
      // Rounds up so that a short last chunk counts: 600 announced with 256 arrived leaves 344
      // bytes, hence 2 requests.
      const std::size_t Left =
          (FAnnounce.Size - Arrived + TLoader::ChunkSize - 1) / TLoader::ChunkSize;
      std::string Requests;
      for (std::size_t I = 0; I < Left; ++I) Requests += "*?#";
      Send(Requests);
      return Hang("asked for every chunk at once and reads no more", Arrived);
    }
    Loader.Tick(Now());
    LineOk = Send(Loader.TakeOutput());
  }

  // A transfer stopped midway matches none of these branches and is not reported.
  if (!LineOk) {
    std::fprintf(stderr, "torvan-sim: loader failed: the line would not take our request\n");
  } else if (Loader.State() == TLoader::TState::Done) {
    const auto& Image = Loader.Image();
    if (FOutput.empty()) {
      std::fprintf(stderr,
                   "torvan-sim: loader received a %zu-byte image (no --firmware-out, not kept)\n",
                   Image.size());
    } else {
      try {
        files::WriteWholeFile(
            FOutput, std::string_view(reinterpret_cast<const char*>(Image.data()), Image.size()));
        // A failed write is only reported; the pause and the callback follow as after a success.
        std::fprintf(stderr, "torvan-sim: loader received a %zu-byte image, written to %s\n",
                     Image.size(), FOutput.c_str());
      } catch (const files::TWriteError& E) {
        std::fprintf(stderr, "torvan-sim: loader received a %zu-byte image but %s\n", Image.size(),
                     E.what());
      }
    }
  } else if (Loader.State() == TLoader::TState::Failed) {
    std::fprintf(stderr, "torvan-sim: loader failed: %s\n", Loader.Message().c_str());
  }

  // The controller reboots into its new firmware; what arrives meanwhile is lost.
  {
    std::unique_lock Lock(FMutex);
    // The predicate lets a stop request cut the pause short.
    FWake.wait_for(Lock, RebootPause, [this] { return FStop; });
  }
  FPort.Flush();
  // At exit nobody waits for the line any more.
  if (FOnFinished && !Stopping()) FOnFinished();
}

}  // namespace sim
