#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace firmware {

// Cuts the controller's requests out of the byte stream: what lies between "*" and "#"
// (markers left out, case-sensitive). A packet that grows past the limit without its end
// marker is dropped, and the splitter waits for the next start marker; bytes outside
// packets are ignored.
class TPacketSplitter {
 public:
  static constexpr std::size_t MaxBuffered = 1024;

  void Feed(const std::string& Bytes);
  void Clear();

  std::function<void(const std::string& Packet)> OnPacket;

 private:
  std::string FPacket;
  bool FInside = false;
};

}  // namespace firmware
