/*
 * Plays the sending side of a firmware transfer from an image held in memory. Receive collects the
 * text of each packet across calls, and Answer turns a finished packet into a chunk, a size reply
 * or the end mark. FFullFrame and FNotFullFrame decide how large the next chunk is, while
 * FPosition decides where it starts; the two are kept apart, so a size request changes the first
 * but not the second.
 */
#include "suite_loader.h"

#include <algorithm>

#include "modbus/checksums.h"

namespace simtest {

TSuiteLoader::TSuiteLoader(std::vector<std::uint8_t> Image) : FImage(std::move(Image)) {
  // For 600 bytes this gives two full chunks and a remainder of 88.
  FFullFrame = FImage.size() / 256;
  FNotFullFrame = FImage.size() % 256;
}

std::vector<std::uint8_t> TSuiteLoader::StartFrame() const {
  const auto N = static_cast<std::uint32_t>(FImage.size());
  std::vector<std::uint8_t> F = {0x01,
                                 0x10,
                                 0x80,
                                 0xE9,
                                 0x00,
                                 0x04,
                                 0x08,
                                 static_cast<std::uint8_t>(N >> 24),
                                 static_cast<std::uint8_t>(N >> 16),
                                 static_cast<std::uint8_t>(N >> 8),
                                 static_cast<std::uint8_t>(N)};
  // The image's last four bytes follow its big-endian size, so the image must hold at least four
  // bytes.
  F.insert(F.end(), FImage.end() - 4, FImage.end());
  const std::uint16_t Crc = modbus::CRC16(F.data(), F.size());
  // Modbus RTU sends the CRC low byte first.
  F.push_back(static_cast<std::uint8_t>(Crc & 0xFF));
  F.push_back(static_cast<std::uint8_t>(Crc >> 8));
  return F;
}

std::uint16_t TSuiteLoader::TakeFrameSize() {
  if (FFullFrame > 0) {
    --FFullFrame;
    return 256;
  }
  // The remainder is not used up: with 600 bytes the sizes run 256, 256, 88, 88 and so on.
  return static_cast<std::uint16_t>(FNotFullFrame);
}

std::string TSuiteLoader::NextChunk(bool FromStart) {
  if (FromStart) FPosition = 0;
  const std::size_t Size = TakeFrameSize();
  std::size_t Send = Size;
  const bool Last = FPosition + Size >= FImage.size();
  // With 88 bytes due and LastChunkError at -1, 87 go out; the clamp stops a large negative error
  // at zero.
  if (Last)
    Send = static_cast<std::size_t>(std::max<long>(0, static_cast<long>(Size) + LastChunkError));
  std::string Out;
  for (std::size_t I = 0; I < Send; ++I) {
    const std::size_t At = FPosition + I;
    // Positions past the image are filled with 0xAA, which happens when the last chunk is made
    // longer.
    Out += static_cast<char>(At < FImage.size() ? FImage[At] : 0xAA);
  }
  FPosition += Size;
  return Out;
}

std::string TSuiteLoader::Answer(const std::string& Packet) {
  Packets.push_back(Packet);
  if (Packet == "$") {
    SentFim = true;
    return EndMark;
  }
  if (Packet == "?") return NextChunk(false);
  if (Packet == "z") {
    const std::uint16_t Size = TakeFrameSize();
    if (Size == 0) return "";
    return std::string{'r', static_cast<char>(Size >> 8), static_cast<char>(Size & 0xFF)};
  }
  // Any other packet, an empty one included, sends from the start of the image without restoring
  // the chunk counts.
  return NextChunk(true);
}

std::string TSuiteLoader::Receive(const std::string& Bytes) {
  std::string Out;
  for (const char C : Bytes) {
    if (C == '*') {
      FInPacket = true;
      FPacket.clear();
    } else if (C == '#' && FInPacket) {
      FInPacket = false;
      Out += Answer(FPacket);
    } else if (FInPacket) {
      FPacket += C;
    }
  }
  return Out;
}

}  // namespace simtest
