#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace simtest {

// The suite's side of a firmware transfer, step for step as the suite behaves: its packet
// splitter (text between '*' and '#') and its chunk accounting, including that a "z"
// uses up a full chunk. Fed what the controller sends, it returns what the suite would
// write back.
class TSuiteLoader {
 public:
  explicit TSuiteLoader(std::vector<std::uint8_t> Image);

  // The 17-byte start frame: function 16 to register 33001, size and model bytes, CRC.
  std::vector<std::uint8_t> StartFrame() const;
  std::string Receive(const std::string& Bytes);

  std::vector<std::string> Packets;  // every packet seen, in order
  bool SentFim = false;
  // Test faults: the last chunk goes out this many bytes short (or long); "Fim" replaced.
  int LastChunkError = 0;
  std::string EndMark = "Fim";

 private:
  std::string Answer(const std::string& Packet);
  std::string NextChunk(bool FromStart);
  std::uint16_t TakeFrameSize();

  std::vector<std::uint8_t> FImage;
  std::size_t FFullFrame = 0;
  std::size_t FNotFullFrame = 0;
  std::size_t FPosition = 0;
  std::string FPacket;
  bool FInPacket = false;
};

}  // namespace simtest
