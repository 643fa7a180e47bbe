#include "support/scripted_peer.h"

#include <poll.h>
#include <unistd.h>

#include "modbus/checksums.h"

namespace testsupport {

TScriptedPeer::TScriptedPeer(int Fd, TScript Script, std::chrono::milliseconds Gap)
    : FFd(Fd), FScript(std::move(Script)), FGap(Gap), FThread([this] { Run(); }) {}

TScriptedPeer::~TScriptedPeer() {
  FStop = true;
  FThread.join();
}

std::vector<TBytes> TScriptedPeer::Requests() const {
  std::lock_guard Lock(FMutex);
  return FRequests;
}

std::size_t TScriptedPeer::RequestCount() const {
  std::lock_guard Lock(FMutex);
  return FRequests.size();
}

void TScriptedPeer::Send(const TBytes& Bytes) {
  if (!Bytes.empty()) (void)!::write(FFd, Bytes.data(), Bytes.size());
}

void TScriptedPeer::Run() {
  TBytes Frame;
  while (!FStop) {
    pollfd P{FFd, POLLIN, 0};
    const int R = ::poll(&P, 1, Frame.empty() ? 20 : static_cast<int>(FGap.count()));
    if (R > 0 && (P.revents & POLLIN)) {
      std::uint8_t Buf[600];
      const ssize_t N = ::read(FFd, Buf, sizeof Buf);
      if (N > 0) Frame.insert(Frame.end(), Buf, Buf + N);
      continue;
    }
    if (R > 0 && (P.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      // Nobody holds the other side (yet, or any more): idle instead of spinning.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      continue;
    }
    if (Frame.empty()) continue;
    for (const TBytes& Query : SplitQueries(Frame)) {
      int Index;
      {
        std::lock_guard Lock(FMutex);
        FRequests.push_back(Query);
        Index = static_cast<int>(FRequests.size()) - 1;
      }
      if (FScript) {
        for (const auto& C : FScript(Query, Index)) {
          if (C.Delay.count() > 0) std::this_thread::sleep_for(C.Delay);
          Send(C.Bytes);
        }
      }
    }
    Frame.clear();
  }
}

std::vector<TBytes> SplitQueries(const TBytes& Bytes) {
  // A peer thread that a busy machine keeps waiting reads two queries sent a turnaround apart
  // in one go. The bytes are taken apart only when they are nothing but whole frames, each
  // with its check; anything else (a spoiled or cut frame) stays as it came.
  std::vector<TBytes> Frames;
  std::size_t From = 0;
  while (From < Bytes.size()) {
    std::size_t End = 0;
    for (std::size_t L = 4; From + L <= Bytes.size(); ++L) {
      if (modbus::CRC16(Bytes.data() + From, L) == 0) {
        End = From + L;
        break;
      }
    }
    if (End == 0) return {Bytes};
    Frames.emplace_back(Bytes.begin() + static_cast<std::ptrdiff_t>(From),
                        Bytes.begin() + static_cast<std::ptrdiff_t>(End));
    From = End;
  }
  return Frames;
}

TBytes WithCrc(TBytes Body) {
  const std::uint16_t Crc = modbus::CRC16(Body.data(), Body.size());
  Body.push_back(static_cast<std::uint8_t>(Crc));
  Body.push_back(static_cast<std::uint8_t>(Crc >> 8));
  return Body;
}

}  // namespace testsupport
