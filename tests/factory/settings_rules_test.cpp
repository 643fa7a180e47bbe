// The rules of the settings pages alone: text packing, the partner identifier, the password
// CRC, number boxes and the default-route check.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "factory/access_password.h"
#include "factory/online_check.h"
#include "factory/redundancy_id.h"
#include "factory/text_packing.h"

using namespace factory;

namespace {
// Two blanks, 0x20 in each byte: what a word holds once the text has ended.
constexpr std::uint16_t Blanks = 0x2020;
}  // namespace

TEST(TextPacking, PacksTwoCharactersPerWordHighByteFirstAndPadsWithBlanks) {
  struct TCase {
    const char* Text;
    std::vector<std::uint16_t> Head;  // the first words; the rest are blanks
  };
  // In "ABC", A (0x41) and B (0x42) share the word 0x4142. C has no partner, so a blank takes the
  // low byte: 0x4320.
  const TCase Cases[] = {
      {"ABC", {0x4142, 0x4320}},
      {"", {}},
      // Latin-1 letters are one byte each, as the controller's display shows them.
      {"Ação", {0x41E7, 0xE36F}},
      // Only the first 32 characters are kept.
      {"0123456789abcdefghijklmnopqrstuvWXYZ",
       {0x3031, 0x3233, 0x3435, 0x3637, 0x3839, 0x6162, 0x6364, 0x6566, 0x6768, 0x696A, 0x6B6C,
        0x6D6E, 0x6F70, 0x7172, 0x7374, 0x7576}},
  };
  for (const auto& C : Cases) {
    const TPacked P = PackText(C.Text);
    ASSERT_FALSE(P.Refusal) << C.Text;
    // The loop runs over the words returned, not over Head, so the padding is checked too; an
    // empty text must give nothing but blanks.
    for (std::size_t J = 0; J < P.Words.size(); ++J) {
      EXPECT_EQ(P.Words[J], J < C.Head.size() ? C.Head[J] : Blanks) << C.Text << " word " << J;
    }
  }
  // Six characters fill three words. The way back drops the padding after them, keeps the blank
  // inside the text and turns the Latin-1 bytes into UTF-8 again.
  EXPECT_EQ(UnpackText(PackText("Ação 1").Words), "Ação 1");
}

TEST(TextPacking, RefusesACharacterAboveOneByteAndNamesIt) {
  struct TCase {
    const char* Text;
    // For malformed text this is the raw byte where decoding failed, not a code point.
    char32_t Character;
    // Counts characters from 1, not bytes: in "Preço 10€" the euro sign is the 9th, although ç
    // before it takes two bytes.
    std::size_t Position;
    bool Malformed;
  };
  const TCase Cases[] = {
      {"Preço 10€", U'€', 9, false},
      {"ŁÓDŹ", U'Ł', 1, false},
      {"Gerador \xF0\x9F\x94\xA5", U'\U0001F525', 9, false},
      {"ab\xFF", 0xFF, 3, true},      // not UTF-8
      {"ab\xC3", 0xC3, 3, true},      // cut short
      {"ab\xC0\x80", 0xC0, 3, true},  // an overlong zero
  };
  for (const auto& C : Cases) {
    const TPacked P = PackText(C.Text);
    // Must stop the test here, because the lines below dereference Refusal.
    ASSERT_TRUE(P.Refusal) << C.Text;
    EXPECT_EQ(P.Refusal->Character, C.Character) << C.Text;
    EXPECT_EQ(P.Refusal->Position, C.Position) << C.Text;
    EXPECT_EQ(P.Refusal->Malformed, C.Malformed) << C.Text;
  }
  // Past the 32nd character nothing is sent, so nothing there is refused.
  EXPECT_FALSE(PackText(std::string(32, 'x') + "€").Refusal);
  // A printable character is shown in quotes before its code; a control character gets the code
  // alone.
  EXPECT_EQ(NameCharacter(U'€'), "“€” (U+20AC)");
  EXPECT_EQ(NameCharacter(U'\t'), "(U+0009)");
}

TEST(PartnerId, ReadsSmAndTwelveHexadecimalDigitsHighPartFirst) {
  struct TCase {
    const char* Text;
    TPartnerId::TKind Kind;
    std::array<std::uint16_t, 3> Words;
    // The first group of four after SM that holds something other than a hexadecimal digit, given
    // back as typed.
    const char* Group;
  };
  using P = TPartnerId;
  // Length and prefix decide between NotAnId and the rest; only a text that passes both can be
  // NotHexadecimal. The digits may be in lower case, the SM may not. Refused texts must leave all
  // three words at zero.
  const TCase Cases[] = {
      {"SM1A2B3C4D5E6F", P::Partner, {0x1A2B, 0x3C4D, 0x5E6F}, ""},
      {"SMffff00000001", P::Partner, {0xFFFF, 0x0000, 0x0001}, ""},
      {"0", P::Off, {0, 0, 0}, ""},
      {"SM1A2B3C4D5E6", P::NotAnId, {}, ""},    // 13 characters
      {"SM1A2B3C4D5E6F0", P::NotAnId, {}, ""},  // 15
      {"sm1A2B3C4D5E6F", P::NotAnId, {}, ""},
      {"XX1A2B3C4D5E6F", P::NotAnId, {}, ""},
      {"", P::NotAnId, {}, ""},
      {"00", P::NotAnId, {}, ""},
      {"SM1A2G3C4D5E6F", P::NotHexadecimal, {}, "1A2G"},
      {"SM1A2B-C4D5E6F", P::NotHexadecimal, {}, "-C4D"},
      {"SM1A2B3C4D 5E6", P::NotHexadecimal, {}, " 5E6"},
      // 14 characters, one of them two bytes long.
      {"SM1A2B3Ç4D5E6F", P::NotHexadecimal, {}, "3Ç4D"},
  };
  for (const auto& C : Cases) {
    const TPartnerId Id = ParsePartnerId(C.Text);
    EXPECT_EQ(Id.Kind, C.Kind) << C.Text;
    EXPECT_EQ(Id.Words, C.Words) << C.Text;
    EXPECT_EQ(Id.Group, C.Group) << C.Text;
  }
  // The way back writes capitals, and three zero words become "0", the same text that reads as
  // Off.
  EXPECT_EQ(PartnerText({0x1A2B, 0x3C4D, 0x5E6F}), "SM1A2B3C4D5E6F");
  EXPECT_EQ(PartnerText({0, 0, 0}), "0");
}

TEST(AccessPassword, SendsTheCrcOfFiveDigitsOnly) {
  // CRC-16/MODBUS values from an independent implementation.
  struct TCase {
    const char* Text;
    std::optional<std::uint16_t> Crc;
  };
  // Five digits alone are not enough: "01234" is refused for its leading zero and "65536" because
  // it does not fit a word.
  const TCase Cases[] = {
      {"12345", 0xA471}, {"65535", 0x2127}, {"10000", 0xDF42}, {"1234", {}},
      {"123456", {}},    {"65536", {}},  // above the box's range
      {"01234", {}},     {"1234a", {}},     {"", {}},          {"+1234", {}},
  };
  for (const auto& C : Cases) EXPECT_EQ(PasswordCrc(C.Text), C.Crc) << C.Text;
}

TEST(NumberBox, RoundsAndKeepsToSixteenBits) {
  struct TCase {
    const char* Text;
    std::optional<std::uint16_t> Word;
  };
  // A half rounds up, so 1234.5 gives 1235. 65536 is refused, not wrapped round to 0.
  const TCase Cases[] = {{"0", 0},    {"65535", 65535}, {"1234.5", 1235}, {"7.4", 7},
                         {"-1", {}},  {"65536", {}},    {"", {}},         {"12a", {}},
                         {"nan", {}}, {"1e9", {}}};
  for (const auto& C : Cases) EXPECT_EQ(NumberBoxWord(C.Text), C.Word) << C.Text;
}

TEST(OnlineCheck, FindsADefaultRouteThroughAGatewayOnly) {
  const std::string Head =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
  // In the flags, bit 1 means the route is up and bit 2 that it goes through a gateway; 0003 has
  // both. A zero destination with a zero mask makes it the default.
  const std::string Default = "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string Local = "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
  // Flags 0002: a gateway is set, but the route is not up.
  const std::string Down = "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string V6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "fe800000000000000000000000000001 00000400 00000001 00000000 00000003 eth0\n";
  // The destination is the default one, but the next hop is zero and the flags have neither the up
  // nor the gateway bit.
  const std::string V6Loop =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
      "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n";
  // The default comes after the local route, so the search must go past the first entry.
  EXPECT_TRUE(HasDefaultRoute(Head + Local + Default, ""));
  EXPECT_FALSE(HasDefaultRoute(Head + Local, ""));
  EXPECT_FALSE(HasDefaultRoute(Head + Down, V6Loop));
  // An IPv6 default is enough when the IPv4 table has only its heading.
  EXPECT_TRUE(HasDefaultRoute(Head, V6Default));
  EXPECT_FALSE(HasDefaultRoute("", ""));
}
