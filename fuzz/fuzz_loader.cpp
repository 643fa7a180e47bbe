// Both ends of the firmware loader's byte stream. The simulator's loader (TLoader) takes
// whatever arrives on the line, the suite's packet splitter (TPacketSplitter) cuts the
// loader's requests out of whatever the controller sends.
//
// Input: bytes 0-1 the announced size (4 + word % 1200, as the controller takes 4 bytes
// and up), bytes 2-5 the start frame's model bytes, byte 6 bit 0 whether the image ends in
// those model bytes; then steps, each a control byte: bits 6-7 = 0, the next (bits 0-5)
// bytes of the input arrive as one read; 1, an honest sender answers what the loader asked
// last (the next chunk, the chunk-size answer, "Fim"), cut to its first (bits 0-5) bytes
// when bit 5 is set; 2, the line stays silent past the loader's limit; 3, (bits 0-5) × 100
// ms pass (the honest sender is silent too when such pauses add up to the limit).
//
// Beyond "no crash", for any input:
//   - the loader never holds more than was announced, and never accepts an image that is
//     not whole or whose model bytes differ from the start frame's;
//   - every byte the loader sends is a whole request packet ("*R#", "*?#", "*z#", "*$#"),
//     and once finished it sends and takes nothing more;
//   - a loader that only ever met the honest sender never fails, holds a prefix of the
//     image, and accepts exactly the image once it is all there;
//   - the splitter cuts the same packets from the raw bytes whether they come whole or in
//     the pieces of the reads, each packet sits in the stream between "*" and "#" and is no
//     longer than the splitter keeps, and the loader's requests come out of it as sent.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "firmware/packet_splitter.h"
#include "sim/loader.h"

using namespace sim;
using TMillis = TLoader::TMillis;

namespace {

// libFuzzer treats an abort as a finding and keeps the input that caused it.
void Check(bool Condition) {
  if (!Condition) std::abort();
}

struct TInput {
  const std::uint8_t* P;
  std::size_t N;
  std::uint8_t Byte() {
    if (N == 0) return 0;
    --N;
    return *P++;
  }
};

// What the suite sends to each request, kept as simple as the exchange allows.
struct THonestSender {
  const std::vector<std::uint8_t>& Image;
  std::size_t Position = 0;
  std::string Answer(const std::string& Request) {
    if (Request == "$") return "Fim";
    if (Request == "R") Position = 0;  // from the beginning
    const std::size_t Chunk = std::min<std::size_t>(TLoader::ChunkSize, Image.size() - Position);
    if (Request == "z") {
      return {'r', static_cast<char>(Chunk >> 8), static_cast<char>(Chunk & 0xFF)};
    }
    const std::string Bytes(Image.begin() + static_cast<std::ptrdiff_t>(Position),
                            Image.begin() + static_cast<std::ptrdiff_t>(Position + Chunk));
    Position += Chunk;
    return Bytes;
  }
};

bool IsRequest(const std::string& P) {
  return P == "R" || P == "?" || P == "z" || P == "$";
}

// Packets the splitter cuts from Stream fed in the given pieces.
std::vector<std::string> Split(const std::string& Stream, const std::vector<std::size_t>& Pieces) {
  std::vector<std::string> Packets;
  firmware::TPacketSplitter Splitter;
  Splitter.OnPacket = [&](const std::string& P) { Packets.push_back(P); };
  std::size_t At = 0;
  for (std::size_t N : Pieces) {
    Splitter.Feed(Stream.substr(At, N));
    At += N;
  }
  Splitter.Feed(Stream.substr(At));
  return Packets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  TInput In{Data, Size};
  TFirmwareAnnounce Announce;
  const std::uint8_t Hi = In.Byte();
  Announce.Size = 4 + (static_cast<std::uint32_t>(Hi << 8 | In.Byte()) % 1200);
  for (auto& M : Announce.Model) M = In.Byte();
  const bool ModelAtEnd = In.Byte() & 1;

  std::vector<std::uint8_t> Image(Announce.Size);
  for (std::size_t I = 0; I < Image.size(); ++I) Image[I] = static_cast<std::uint8_t>(I * 7 + 3);
  if (ModelAtEnd) std::copy(Announce.Model.begin(), Announce.Model.end(), Image.end() - 4);
  const bool ModelsAgree =
      std::equal(Announce.Model.begin(), Announce.Model.end(), Image.end() - 4);

  TMillis Now{0};
  TLoader Loader(Announce, Now);
  THonestSender Sender{Image};
  firmware::TPacketSplitter Requests;
  std::string LastRequest;
  std::size_t RequestCount = 0;
  Requests.OnPacket = [&](const std::string& P) {
    Check(IsRequest(P));
    LastRequest = P;
    ++RequestCount;
  };
  auto TakeOutput = [&](bool WasFinished) {
    const std::string Out = Loader.TakeOutput();
    Check(!WasFinished || Out.empty());
    const std::size_t Before = RequestCount;
    Requests.Feed(Out);
    Check(Out.size() == 3 * (RequestCount - Before));
  };
  TakeOutput(false);

  bool OnlyHonest = true;
  TMillis LastSent = Now;  // when the loader last heard anything
  std::string Raw;         // every raw byte, for the splitter on its own
  std::vector<std::size_t> Pieces;
  while (In.N > 0) {
    const std::uint8_t Control = In.Byte();
    const bool WasFinished = Loader.Finished();
    const std::size_t HeldBefore = Loader.Image().size();
    switch (Control >> 6) {
      case 0: {
        const std::size_t N = std::min<std::size_t>(Control & 0x3F, In.N);
        Raw.append(reinterpret_cast<const char*>(In.P), N);
        Pieces.push_back(N);
        Loader.Receive(In.P, N, Now);
        if (N > 0) LastSent = Now;
        In.P += N;
        In.N -= N;
        if (N > 0) OnlyHonest = false;
        break;
      }
      case 1: {
        if (LastRequest.empty()) break;
        std::string Bytes = Sender.Answer(LastRequest);
        LastRequest.clear();
        if (Control & 0x20) {
          Bytes.resize(std::min<std::size_t>(Bytes.size(), Control & 0x1F));
          OnlyHonest = false;
        }
        Loader.Receive(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size(), Now);
        if (!Bytes.empty()) LastSent = Now;
        break;
      }
      case 2:
        Now += TLoader::SilenceLimit;
        OnlyHonest = false;
        break;
      default:
        Now += TMillis{(Control & 0x3F) * 100};
        // Pauses that add up to the loader's limit are silence too.
        if (Now - LastSent >= TLoader::SilenceLimit) OnlyHonest = false;
        break;
    }
    Loader.Tick(Now);
    TakeOutput(WasFinished);
    if (WasFinished) Check(Loader.Image().size() == HeldBefore);

    const auto& Held = Loader.Image();
    Check(Held.size() <= Announce.Size);
    if (Loader.State() == TLoader::TState::Failed) Check(!Loader.Message().empty());
    if (Loader.State() == TLoader::TState::Done) {
      Check(Held.size() == Announce.Size &&
            std::equal(Announce.Model.begin(), Announce.Model.end(), Held.end() - 4));
    }
    if (OnlyHonest) {
      Check(std::equal(Held.begin(), Held.end(), Image.begin()));
      // Only the image's own model bytes can fail an honest transfer, and only at its end.
      if (Loader.State() == TLoader::TState::Failed) Check(!ModelsAgree && Held == Image);
      if (Loader.State() == TLoader::TState::Done) Check(Held == Image);
    }
  }

  // The suite's side: the same packets whatever the reads' pieces, each one framed in the
  // stream and within the splitter's limit.
  const auto Whole = Split(Raw, {});
  Check(Split(Raw, Pieces) == Whole);
  for (const auto& P : Whole) {
    Check(P.size() <= firmware::TPacketSplitter::MaxBuffered && P.find('#') == std::string::npos &&
          Raw.find("*" + P + "#") != std::string::npos);
  }
  return 0;
}
