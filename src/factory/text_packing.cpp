/*
 * Converts between UTF-8 text and the controller's register block, one byte per character.
 * PackText stops at the first character it must refuse, and NameCharacter words that character for
 * a message.
 */
#include "factory/text_packing.h"

#include <cstdio>

#include "params/text_encoding.h"

namespace factory {

using params::AppendUtf8;

TPacked PackText(std::string_view Utf8) {
  TPacked P;
  std::array<char32_t, PackedChars> Chars;
  Chars.fill(U' ');
  std::size_t At = 0;
  // Decoding ends after 32 characters, so nothing beyond them is checked or can cause a refusal.
  for (std::size_t N = 0; N < PackedChars && At < Utf8.size(); ++N) {
    const std::size_t Start = At;
    bool Valid = true;
    const char32_t C = params::NextUtf8(Utf8, At, &Valid);
    if (!Valid) {
      P.Refusal = TPackRefusal{static_cast<unsigned char>(Utf8[Start]), N + 1, true};
      return P;
    }
    if (C > 0xFF) {
      P.Refusal = TPackRefusal{C, N + 1, false};
      return P;
    }
    Chars[N] = C;
  }
  for (std::size_t J = 0; J < P.Words.size(); ++J)
    P.Words[J] = static_cast<std::uint16_t>(Chars[2 * J] << 8 | Chars[2 * J + 1]);
  return P;
}

std::string UnpackText(const TPackedText& Words) {
  std::string Out;
  for (const std::uint16_t W : Words) {
    // Each byte is a code point up to 255, so 0xE7 becomes "ç", two bytes in UTF-8.
    AppendUtf8(Out, W >> 8);
    AppendUtf8(Out, W & 0xFF);
  }
  while (!Out.empty() && Out.back() == ' ') Out.pop_back();
  return Out;
}

std::string NameCharacter(char32_t C) {
  std::string Out;
  // Control characters and blanks are not visible between quotes; the code says it all.
  if (C >= 0x21 && C != 0x7F && !(C >= 0x80 && C <= 0xA0)) {
    Out = "“";
    AppendUtf8(Out, C);
    Out += "” ";
  }
  char Code[16];
  std::snprintf(Code, sizeof Code, "(U+%04X)", static_cast<unsigned>(C));
  return Out + Code;
}

}  // namespace factory
