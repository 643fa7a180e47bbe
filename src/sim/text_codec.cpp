/*
 * Converts text between UTF-8 and Latin-1, and packs bytes into 16-bit register words and back.
 * Text read from registers goes through UnpackBytes and then Latin1ToUtf8; the other two functions
 * do the reverse steps. None of them keeps state.
 */
#include "sim/text_codec.h"

namespace sim {

std::string Utf8ToLatin1(std::string_view Utf8) {
  std::string Out;
  for (std::size_t I = 0; I < Utf8.size();) {
    const auto B = static_cast<unsigned char>(Utf8[I]);
    if (B < 0x80) {
      Out += static_cast<char>(B);
      ++I;
      continue;
    }
    // Only two-byte sequences can land in U+0080..U+00FF; anything longer is out of reach.
    std::size_t Len = (B & 0xE0) == 0xC0 ? 2 : (B & 0xF0) == 0xE0 ? 3 : (B & 0xF8) == 0xF0 ? 4 : 1;
    bool Valid = Len > 1 && I + Len <= Utf8.size();
    for (std::size_t K = 1; Valid && K < Len; ++K)
      Valid = (static_cast<unsigned char>(Utf8[I + K]) & 0xC0) == 0x80;
    if (Valid && Len == 2) {
      // Joins five bits of the first byte and six of the second: C3 A9 gives 3 << 6 | 0x29 = 0xE9.
      const unsigned Code = (B & 0x1Fu) << 6 | (static_cast<unsigned char>(Utf8[I + 1]) & 0x3Fu);
      Out += Code <= 0xFF ? static_cast<char>(Code) : '?';
    } else {
      Out += '?';
    }
    // After a broken sequence only one byte is skipped, so a good character right behind it is
    // still read.
    I += Valid ? Len : 1;
  }
  return Out;
}

std::string Latin1ToUtf8(std::string_view Latin1) {
  std::string Out;
  for (const char C : Latin1) {
    const auto B = static_cast<unsigned char>(C);
    if (B < 0x80) {
      Out += C;
    } else {
      Out += static_cast<char>(0xC0 | B >> 6);
      Out += static_cast<char>(0x80 | (B & 0x3F));
    }
  }
  return Out;
}

std::vector<std::uint16_t> PackBytes(std::string_view Bytes, std::size_t Registers) {
  std::vector<std::uint16_t> Words(Registers, 0);
  // Bytes beyond the block are dropped. "ABC" in two registers gives 0x4142, 0x4300.
  for (std::size_t I = 0; I < Bytes.size() && I / 2 < Registers; ++I) {
    const auto B = static_cast<std::uint16_t>(static_cast<unsigned char>(Bytes[I]));
    Words[I / 2] |= static_cast<std::uint16_t>(I % 2 == 0 ? B << 8 : B);
  }
  return Words;
}

std::string UnpackBytes(const std::vector<std::uint16_t>& Words) {
  std::string Out;
  for (const auto W : Words) {
    for (const auto B : {static_cast<char>(W >> 8), static_cast<char>(W & 0xFF)}) {
      if (B == 0) return Out;
      Out += B;
    }
  }
  return Out;
}

}  // namespace sim
