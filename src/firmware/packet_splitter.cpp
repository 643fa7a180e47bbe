#include "firmware/packet_splitter.h"

namespace firmware {

void TPacketSplitter::Feed(const std::string& Bytes) {
  for (char C : Bytes) {
    if (!FInside) {
      if (C == '*') {
        FInside = true;
        FPacket.clear();
      }
      continue;
    }
    if (C == '#') {
      FInside = false;
      // The handler may feed or clear the splitter itself; hand it a copy.
      const std::string Packet = std::move(FPacket);
      FPacket.clear();
      if (OnPacket) OnPacket(Packet);
      continue;
    }
    if (FPacket.size() >= MaxBuffered) {
      FInside = false;
      FPacket.clear();
      continue;
    }
    FPacket.push_back(C);
  }
}

void TPacketSplitter::Clear() {
  FInside = false;
  FPacket.clear();
}

}  // namespace firmware
