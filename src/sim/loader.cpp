/*
 * Collects a firmware image one byte at a time and decides what to ask for next. Receive stores
 * bytes until FChunkEnd is reached, then RequestNext picks the next question and with it the next
 * state. Ask only queues text, so the caller must send what TakeOutput returns after each step.
 * Done and Failed are final: Receive and Tick then do nothing.
 */
#include "sim/loader.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace sim {

namespace {
std::string Hex(const std::uint8_t* B, std::size_t N) {
  std::string S;
  char Digits[4];
  for (std::size_t I = 0; I < N; ++I) {
    std::snprintf(Digits, sizeof Digits, I ? " %02X" : "%02X", B[I]);
    S += Digits;
  }
  return S;
}
}  // namespace

// The first chunk is covered by "R" alone, so its size is not asked for even when it is shorter
// than 256 bytes.
TLoader::TLoader(const TFirmwareAnnounce& Announce, TMillis Now)
    : FAnnounce(Announce), FLastHeard(Now) {
  FImage.reserve(Announce.Size);
  FChunkEnd = NextChunk();
  Ask("R");
}

std::string TLoader::TakeOutput() {
  std::string Out;
  Out.swap(FOutput);
  return Out;
}

void TLoader::Ask(const char* Request) {
  FOutput += '*';
  FOutput += Request;
  FOutput += '#';
}

// For an announced 600 bytes the ends are 256, 512 and 600.
std::size_t TLoader::NextChunk() const {
  return FImage.size() + std::min<std::size_t>(ChunkSize, FAnnounce.Size - FImage.size());
}

void TLoader::Fail(const std::string& Why) {
  FState = TState::Failed;
  FMessage = Why;
}

void TLoader::RequestNext() {
  if (FImage.size() == FAnnounce.Size) {
    FState = TState::AwaitingEnd;
    // FReply serves both the size answer and the end mark, so it must be emptied before either
    // question.
    FReply.clear();
    Ask("$");
    return;
  }
  FChunkEnd = NextChunk();
  // True just for a short last chunk: a 512-byte image never gets here, while one of 600 asks
  // after byte 512 and expects 88, that is 72 00 58.
  if (FChunkEnd - FImage.size() < ChunkSize) {
    FState = TState::AwaitingSize;
    FReply.clear();
    Ask("z");
  } else {
    Ask("?");
  }
}

void TLoader::Receive(const std::uint8_t* Data, std::size_t Size, TMillis Now) {
  // An empty delivery returns before the silence clock is reset, so it cannot keep a dead transfer
  // alive.
  if (Finished() || Size == 0) return;
  FLastHeard = Now;
  for (std::size_t I = 0; I < Size && !Finished(); ++I) {
    const std::uint8_t B = Data[I];
    switch (FState) {
      case TState::Receiving:
        FImage.push_back(B);
        if (FImage.size() < FChunkEnd) break;
        // Bytes that came with the end of a chunk were sent before the next request went out:
        // the sender has more than it announced.
        if (I + 1 < Size) {
          Fail("image longer than announced: bytes beyond the " + std::to_string(FChunkEnd) +
               " asked for so far arrived (the start frame announced " +
               std::to_string(FAnnounce.Size) + ")");
          break;
        }
        RequestNext();
        break;
      case TState::AwaitingSize: {
        FReply += static_cast<char>(B);
        if (FReply.size() < 3) break;
        const auto* R = reinterpret_cast<const std::uint8_t*>(FReply.data());
        // The size is sent high byte first; the unsigned view keeps bytes of 0x80 and above from
        // turning negative.
        const std::size_t Told = std::size_t{R[1]} << 8 | R[2];
        const std::size_t Expected = FChunkEnd - FImage.size();
        if (R[0] != 'r' || Told != Expected) {
          Fail("wrong answer to the chunk-size question: " + Hex(R, 3) + ", expected 72 " +
               Hex(std::array<std::uint8_t, 2>{static_cast<std::uint8_t>(Expected >> 8),
                                               static_cast<std::uint8_t>(Expected)}
                       .data(),
                   2));
          break;
        }
        // The chunk has not been requested at this point, so extra bytes cannot be taken as its
        // start.
        if (I + 1 < Size) {
          Fail("bytes arrived after the chunk-size answer before the chunk was asked for");
          break;
        }
        FState = TState::Receiving;
        Ask("?");
        break;
      }
      case TState::AwaitingEnd: {
        FReply += static_cast<char>(B);
        // Compares just the prefix received so far, so a wrong byte fails at once instead of
        // waiting for three: "Fx" is refused at its second byte.
        if (std::string("Fim").compare(0, FReply.size(), FReply) != 0) {
          Fail("wrong end mark after \"$\": " +
               Hex(reinterpret_cast<const std::uint8_t*>(FReply.data()), FReply.size()) +
               " instead of \"Fim\"");
          break;
        }
        if (FReply.size() < 3) break;
        // The model bytes are the last four of the image, so they can be checked only once all of
        // it is here.
        const std::uint8_t* Tail = FImage.data() + FImage.size() - 4;
        if (!std::equal(FAnnounce.Model.begin(), FAnnounce.Model.end(), Tail)) {
          Fail("model bytes of the image (" + Hex(Tail, 4) + ") differ from the start frame's (" +
               Hex(FAnnounce.Model.data(), 4) + ")");
          break;
        }
        FState = TState::Done;
        break;
      }
      default:
        break;
    }
  }
}

// The limit runs from the last byte received, or from construction if none came; exactly 3000 ms
// already counts as silence.
void TLoader::Tick(TMillis Now) {
  if (Finished() || Now - FLastHeard < SilenceLimit) return;
  switch (FState) {
    case TState::Receiving:
      Fail("image shorter than announced, or the sender stopped: " + std::to_string(FImage.size()) +
           " of " + std::to_string(FAnnounce.Size) + " bytes arrived, then " +
           std::to_string(SilenceLimit.count()) + " ms of silence");
      break;
    case TState::AwaitingSize:
      Fail("no answer to the chunk-size question");
      break;
    // Finished states returned above, so this is AwaitingEnd.
    default:
      Fail("no \"Fim\" after \"$\"");
      break;
  }
}

}  // namespace sim
