// The splitter that cuts the loader's requests out of the byte stream.
#include "firmware/packet_splitter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using firmware::TPacketSplitter;

namespace {
struct TCase {
  const char* Name;
  std::vector<std::string> Feeds;
  std::vector<std::string> Packets;
};

// A single splitter takes the feeds in turn, so a packet may begin in one and end in another: "*",
// "?", "#*", "z#" give "?" and then "z".
std::vector<std::string> Split(const std::vector<std::string>& Feeds) {
  TPacketSplitter S;
  std::vector<std::string> Got;
  S.OnPacket = [&](const std::string& P) { Got.push_back(P); };
  for (const auto& F : Feeds) S.Feed(F);
  return Got;
}
}  // namespace

TEST(PacketSplitter, CutsPacketsBetweenTheMarkers) {
  // Exactly at the limit, so it is kept whole. With one "y" more the packet is dropped, and the
  // "?" after it must still come through.
  const std::string Long(TPacketSplitter::MaxBuffered, 'x');
  const TCase Cases[] = {
      {"one", {"*?#"}, {"?"}},
      {"noise around", {"\x01\xFFjunk*z#\r\n*$#tail"}, {"z", "$"}},
      {"in pieces", {"*", "?", "#*", "z#"}, {"?", "z"}},
      {"empty", {"*#"}, {""}},
      {"end without start", {"#?#"}, {}},
      {"case kept", {"*GO#"}, {"GO"}},
      {"start inside is data", {"*a*b#"}, {"a*b"}},
      {"longest kept", {"*" + Long + "#"}, {Long}},
      {"too long dropped", {"*" + Long + "y#*?#"}, {"?"}},
  };
  for (const auto& C : Cases) EXPECT_EQ(Split(C.Feeds), C.Packets) << C.Name;
}

TEST(PacketSplitter, ClearForgetsAHalfPacket) {
  TPacketSplitter S;
  std::vector<std::string> Got;
  S.OnPacket = [&](const std::string& P) { Got.push_back(P); };
  S.Feed("*abc");
  S.Clear();
  // Had the half packet survived, "abcdef" would come out first. After Clear, "def#" has no start
  // marker and counts as noise.
  S.Feed("def#*?#");
  EXPECT_EQ(Got, std::vector<std::string>{"?"});
}
