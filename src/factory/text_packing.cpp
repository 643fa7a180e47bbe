#include "factory/text_packing.h"

#include <cstdio>

namespace factory {

namespace {

void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += static_cast<char>(C);
  } else if (C < 0x800) {
    Out += static_cast<char>(0xC0 | (C >> 6));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Out += static_cast<char>(0xE0 | (C >> 12));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (C >> 18));
    Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (C & 0x3F));
  }
}

// The next character of a UTF-8 text; nothing for a malformed sequence.
std::optional<char32_t> NextCharacter(std::string_view Text, std::size_t& At) {
  const auto Lead = static_cast<unsigned char>(Text[At]);
  std::size_t Length = 0;
  char32_t C = 0;
  if (Lead < 0x80) {
    ++At;
    return Lead;
  } else if ((Lead & 0xE0) == 0xC0) {
    Length = 2;
    C = Lead & 0x1F;
  } else if ((Lead & 0xF0) == 0xE0) {
    Length = 3;
    C = Lead & 0x0F;
  } else if ((Lead & 0xF8) == 0xF0) {
    Length = 4;
    C = Lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (At + Length > Text.size()) return std::nullopt;
  for (std::size_t K = 1; K < Length; ++K) {
    const auto Next = static_cast<unsigned char>(Text[At + K]);
    if ((Next & 0xC0) != 0x80) return std::nullopt;
    C = (C << 6) | (Next & 0x3F);
  }
  constexpr char32_t Least[] = {0, 0, 0x80, 0x800, 0x10000};
  if (C < Least[Length] || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) return std::nullopt;
  At += Length;
  return C;
}

}  // namespace

TPacked PackText(std::string_view Utf8) {
  TPacked P;
  std::array<char32_t, PackedChars> Chars;
  Chars.fill(U' ');
  std::size_t At = 0;
  for (std::size_t N = 0; N < PackedChars && At < Utf8.size(); ++N) {
    const auto C = NextCharacter(Utf8, At);
    if (!C) {
      P.Refusal = TPackRefusal{static_cast<unsigned char>(Utf8[At]), N + 1, true};
      return P;
    }
    if (*C > 0xFF) {
      P.Refusal = TPackRefusal{*C, N + 1, false};
      return P;
    }
    Chars[N] = *C;
  }
  for (std::size_t J = 0; J < P.Words.size(); ++J)
    P.Words[J] = static_cast<std::uint16_t>(Chars[2 * J] << 8 | Chars[2 * J + 1]);
  return P;
}

std::string UnpackText(const TPackedText& Words) {
  std::string Out;
  for (const std::uint16_t W : Words) {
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
