#include "factory/redundancy_id.h"

#include <cstdio>
#include <vector>

namespace factory {

namespace {

// Where each character begins: a letter outside ASCII is one character of the identifier.
std::vector<std::size_t> CharacterStarts(std::string_view Text) {
  std::vector<std::size_t> Starts;
  for (std::size_t I = 0; I < Text.size(); ++I)
    if ((static_cast<unsigned char>(Text[I]) & 0xC0) != 0x80) Starts.push_back(I);
  Starts.push_back(Text.size());
  return Starts;
}

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

}  // namespace

TPartnerId ParsePartnerId(std::string_view Text) {
  TPartnerId Id;
  if (Text == "0") {
    Id.Kind = TPartnerId::Off;
    return Id;
  }
  const auto Starts = CharacterStarts(Text);
  if (Starts.size() != 15 || Text.substr(0, 2) != "SM") return Id;
  for (std::size_t G = 0; G < 3; ++G) {
    const std::size_t From = Starts[2 + 4 * G], To = Starts[6 + 4 * G];
    const std::string_view Group = Text.substr(From, To - From);
    std::uint16_t Word = 0;
    // Exactly four digits: a sign or a blank would pass a lenient conversion, and the
    // identifier would be another controller's.
    for (const char C : Group) {
      const int D = Group.size() == 4 ? HexDigit(C) : -1;
      if (D < 0) {
        Id.Kind = TPartnerId::NotHexadecimal;
        Id.Group = std::string(Group);
        Id.Words = {};
        return Id;
      }
      Word = static_cast<std::uint16_t>(Word << 4 | D);
    }
    Id.Words[G] = Word;
  }
  Id.Kind = TPartnerId::Partner;
  return Id;
}

std::string PartnerText(const std::array<std::uint16_t, 3>& Words) {
  if (Words[0] == 0 && Words[1] == 0 && Words[2] == 0) return "0";
  char Text[16];
  std::snprintf(Text, sizeof Text, "SM%04X%04X%04X", unsigned(Words[0]), unsigned(Words[1]),
                unsigned(Words[2]));
  return Text;
}

}  // namespace factory
