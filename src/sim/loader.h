#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/device.h"

namespace sim {

// The controller's side of the firmware transfer, as a byte-stream state machine with no
// I/O of its own: the caller feeds it what arrives on the line, sends what it asks to send,
// and ticks it so that silence ends the transfer instead of hanging it.
//
// After the start frame it asks for the image with packets framed by '*' and '#': first a
// restart packet ("R", which the suite answers with the first chunk), then "?" for each
// further chunk of up to 256 bytes. Before the last, shorter chunk it asks "z" (the size
// of the next chunk, answered 'r', high byte, low byte) and checks the answer: the suite
// counts a "z" as handing out a chunk unless only the last, short one is left, so that is
// the one moment the question is safe to ask. When the announced size has arrived it
// sends "$" and waits for "Fim"; then it checks the image's model bytes against the start
// frame.
class TLoader {
 public:
  using TMillis = std::chrono::milliseconds;
  // The longest the line may stay silent while the loader waits for bytes.
  static constexpr TMillis SilenceLimit{3000};
  static constexpr std::size_t ChunkSize = 256;

  enum class TState { Receiving, AwaitingSize, AwaitingEnd, Done, Failed };

  TLoader(const TFirmwareAnnounce& Announce, TMillis Now);

  // Bytes to send now; emptied by the call.
  std::string TakeOutput();
  void Receive(const std::uint8_t* Data, std::size_t Size, TMillis Now);
  void Tick(TMillis Now);

  TState State() const { return FState; }
  bool Finished() const { return FState == TState::Done || FState == TState::Failed; }
  // Why the transfer failed (Failed only).
  const std::string& Message() const { return FMessage; }
  const std::vector<std::uint8_t>& Image() const { return FImage; }
  const TFirmwareAnnounce& Announce() const { return FAnnounce; }

 private:
  void Ask(const char* Request);
  void RequestNext();
  void Fail(const std::string& Why);
  std::size_t NextChunk() const;

  TFirmwareAnnounce FAnnounce;
  TState FState = TState::Receiving;
  std::vector<std::uint8_t> FImage;
  std::size_t FChunkEnd = 0;  // image size once the chunk asked for has arrived
  std::string FReply;         // the bytes of a "z" answer or of "Fim" so far
  std::string FOutput;
  std::string FMessage;
  TMillis FLastHeard;
};

}  // namespace sim
