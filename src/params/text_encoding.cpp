/*
 * Converts parameter text between the file encodings and UTF-8, and compares names without regard
 * to case. DecodeText picks the decoder from what DetectEncoding finds. NextUtf8 and AppendUtf8
 * are the shared pair underneath: one takes a character off a text and moves the position, the
 * other puts one on. Malformed input does not stop a conversion; it turns into a replacement
 * character and decoding goes on.
 */
#include "params/text_encoding.h"

#include <array>
#include <cstdint>

namespace params {

namespace {

// Windows-1252 bytes 0x80..0x9F. The five bytes the code page leaves undefined map to the
// control characters of the same number, as Windows itself maps them.
constexpr std::array<char32_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t Replacement = 0xFFFD;

}  // namespace

// Picks the shortest form that holds the character: U+20AC needs three bytes, E2 82 AC. The value
// is not checked here, so callers must replace surrogates beforehand.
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

// Pos must be below S.size(), as the first byte is read without a test.
char32_t NextUtf8(std::string_view S, std::size_t& Pos, bool* Valid) {
  const auto B0 = static_cast<unsigned char>(S[Pos]);
  // Moving on by a single byte lets decoding resume at the next valid character, and guarantees
  // that loops over a damaged text end.
  auto Bad = [&]() {
    ++Pos;
    if (Valid) *Valid = false;
    return Replacement;
  };
  if (B0 < 0x80) {
    ++Pos;
    return B0;
  }
  int Extra;
  char32_t C;
  // The smallest value that needs this length. The bytes C0 80 decode to 0, below 0x80, and so are
  // rejected as overlong.
  char32_t Min;
  if ((B0 & 0xE0) == 0xC0) {
    Extra = 1, C = B0 & 0x1F, Min = 0x80;
  } else if ((B0 & 0xF0) == 0xE0) {
    Extra = 2, C = B0 & 0x0F, Min = 0x800;
  } else if ((B0 & 0xF8) == 0xF0) {
    Extra = 3, C = B0 & 0x07, Min = 0x10000;
  } else {
    return Bad();
  }
  // Pos + Extra is the index of the last byte needed, so a sequence cut off by the end of the text
  // is malformed.
  if (Pos + static_cast<std::size_t>(Extra) >= S.size()) return Bad();
  for (int I = 1; I <= Extra; ++I) {
    const auto B = static_cast<unsigned char>(S[Pos + I]);
    if ((B & 0xC0) != 0x80) return Bad();
    C = (C << 6) | (B & 0x3F);
  }
  if (C < Min || C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) return Bad();
  Pos += static_cast<std::size_t>(Extra) + 1;
  return C;
}

namespace {

std::string DecodeUtf16(std::string_view Bytes, bool BigEndian) {
  std::string Out;
  std::size_t I = 0;
  // Reads two bytes, so At + 1 must lie inside Bytes; both callers test this first.
  auto Unit = [&](std::size_t At) -> char32_t {
    const auto A = static_cast<unsigned char>(Bytes[At]),
               B = static_cast<unsigned char>(Bytes[At + 1]);
    return BigEndian ? (A << 8 | B) : (B << 8 | A);
  };
  while (I + 1 < Bytes.size()) {
    char32_t C = Unit(I);
    I += 2;
    if (C >= 0xD800 && C <= 0xDBFF && I + 1 < Bytes.size()) {
      const char32_t Low = Unit(I);
      if (Low >= 0xDC00 && Low <= 0xDFFF) {
        // Each half supplies ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = U+1F600.
        C = 0x10000 + ((C - 0xD800) << 10) + (Low - 0xDC00);
        I += 2;
      } else {
        // The second unit is not consumed, so the next pass decodes it as a character of its own.
        C = Replacement;
      }
    } else if (C >= 0xD800 && C <= 0xDFFF) {
      C = Replacement;
    }
    AppendUtf8(Out, C);
  }
  if (I < Bytes.size()) AppendUtf8(Out, Replacement);  // an odd last byte
  return Out;
}

char32_t FoldCase(char32_t C) {
  if (C >= 'A' && C <= 'Z') return C + 32;
  // Skips the multiplication sign 0xD7, which sits among the capitals but has no lower case; 0xDF
  // lies outside the range for the same reason.
  if (C >= 0xC0 && C <= 0xDE && C != 0xD7) return C + 32;
  return C;
}

}  // namespace

bool IsValidUtf8(std::string_view Bytes) {
  std::size_t Pos = 0;
  bool Valid = true;
  while (Pos < Bytes.size() && Valid) NextUtf8(Bytes, Pos, &Valid);
  return Valid;
}

// Marks are tested before validity. Plain ASCII without a mark counts as UTF-8, which gives the
// same text as Windows-1252 would.
TFileEncoding DetectEncoding(std::string_view Bytes) {
  if (Bytes.starts_with("\xEF\xBB\xBF")) return TFileEncoding::Utf8Bom;
  if (Bytes.starts_with("\xFF\xFE")) return TFileEncoding::Utf16LE;
  if (Bytes.starts_with("\xFE\xFF")) return TFileEncoding::Utf16BE;
  return IsValidUtf8(Bytes) ? TFileEncoding::Utf8 : TFileEncoding::Windows1252;
}

std::string DecodeText(std::string_view Bytes) {
  switch (DetectEncoding(Bytes)) {
    case TFileEncoding::Utf8Bom:
      Bytes.remove_prefix(3);
      [[fallthrough]];
    case TFileEncoding::Utf8: {
      std::string Out;
      std::size_t Pos = 0;
      while (Pos < Bytes.size()) AppendUtf8(Out, NextUtf8(Bytes, Pos));
      return Out;
    }
    case TFileEncoding::Utf16LE:
      return DecodeUtf16(Bytes.substr(2), false);
    case TFileEncoding::Utf16BE:
      return DecodeUtf16(Bytes.substr(2), true);
    case TFileEncoding::Windows1252:
      break;
  }
  return Windows1252ToUtf8(Bytes);
}

std::string Windows1252ToUtf8(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size());
  for (char Ch : Bytes) {
    const auto B = static_cast<unsigned char>(Ch);
    // Only 0x80 to 0x9F need the table: byte 0x80 becomes U+20AC, while 0xE9 is already U+00E9.
    AppendUtf8(Out, B >= 0x80 && B < 0xA0 ? High[B - 0x80] : char32_t{B});
  }
  return Out;
}

std::string Utf8ToWindows1252(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size());
  std::size_t Pos = 0;
  while (Pos < Text.size()) {
    const char32_t C = NextUtf8(Text, Pos);
    if (C < 0x80 || (C >= 0xA0 && C <= 0xFF)) {
      Out += static_cast<char>(C);
      continue;
    }
    char Byte = '?';
    // Searches the table backwards, from character to byte. The control characters it lists, such
    // as U+0081, return to their own byte; U+0080 is not listed and becomes '?'.
    for (std::size_t I = 0; I < High.size(); ++I) {
      if (High[I] == C) Byte = static_cast<char>(0x80 + I);
    }
    Out += Byte;
  }
  return Out;
}

std::string FoldedCase(std::string_view Text) {
  // Every lookup of a section or key folds its name, and nearly all names are ASCII: those
  // bytes fold in place, and only from the first other byte on are characters decoded.
  std::string Out(Text);
  std::size_t Pos = 0;
  for (; Pos < Out.size(); ++Pos) {
    const auto C = static_cast<unsigned char>(Out[Pos]);
    if (C >= 0x80) break;
    if (C >= 'A' && C <= 'Z') Out[Pos] = static_cast<char>(C + 32);
  }
  if (Pos == Out.size()) return Out;
  // Keeps the folded ASCII start. Decoding continues in Text at the same offset, since ASCII
  // folding changes no lengths.
  Out.resize(Pos);
  while (Pos < Text.size()) AppendUtf8(Out, FoldCase(NextUtf8(Text, Pos)));
  return Out;
}

bool SameTextIgnoringCase(std::string_view A, std::string_view B) {
  // Each text has its own position because equal characters may differ in length: a malformed byte
  // matches a real U+FFFD, which takes three.
  std::size_t I = 0, J = 0;
  while (I < A.size() && J < B.size()) {
    if (FoldCase(NextUtf8(A, I)) != FoldCase(NextUtf8(B, J))) return false;
  }
  // Both must be used up, or a text would equal its own beginning.
  return I == A.size() && J == B.size();
}

}  // namespace params
