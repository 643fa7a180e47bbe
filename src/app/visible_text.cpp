/*
 * Filters bytes through a small state machine whose state is the pending UTF-8 sequence, kept
 * between calls of Feed. A lead byte starts the sequence, continuation bytes fill it, and it is
 * then copied whole or, for a C1 control, escaped. Any other byte in between makes Flush write the
 * waiting bytes as escapes. Finish has to follow the last piece, or an incomplete sequence at the
 * end would be missing from the output.
 */
#include "app/visible_text.h"

namespace app {

namespace {

constexpr char Hex[] = "0123456789ABCDEF";

void Escaped(const char* Prefix, unsigned Code, std::string& Out) {
  Out += Prefix;
  // The shift binds before the mask: 0x1B gives 1 and then 11, written as "1B".
  Out += Hex[Code >> 4 & 15];
  Out += Hex[Code & 15];
}

// The length of the sequence a lead byte begins; 0 for a byte that begins none.
std::size_t SequenceLength(unsigned char Lead) {
  // C0 and C1 could begin only overlong forms, and F5 upwards would pass U+10FFFF.
  if (Lead >= 0xC2 && Lead <= 0xDF) return 2;
  if (Lead >= 0xE0 && Lead <= 0xEF) return 3;
  if (Lead >= 0xF0 && Lead <= 0xF4) return 4;
  return 0;
}

bool IsContinuation(unsigned char B) {
  return (B & 0xC0) == 0x80;
}

}  // namespace

void TVisibleText::Flush(std::string& Out) {
  for (const char C : FPending) Escaped("\\x", static_cast<unsigned char>(C), Out);
  FPending.clear();
  FNeeded = 0;
}

void TVisibleText::Feed(std::string_view Bytes, std::string& Out) {
  for (const char C : Bytes) {
    const auto B = static_cast<unsigned char>(C);
    if (!FPending.empty()) {
      if (IsContinuation(B)) {
        FPending += C;
        // FNeeded is at least 2, so the second byte read below exists.
        if (FPending.size() < FNeeded) continue;
        // U+0080..U+009F are C2 80..C2 9F.
        const auto Lead = static_cast<unsigned char>(FPending[0]);
        const auto Second = static_cast<unsigned char>(FPending[1]);
        if (Lead == 0xC2 && Second <= 0x9F) {
          Escaped("\\u00", Second, Out);
        } else {
          Out += FPending;
        }
        FPending.clear();
        FNeeded = 0;
        continue;
      }
      Flush(Out);  // a sequence cut short; this byte is judged on its own
    }
    if (B == '\t' || B == '\n' || (B >= 0x20 && B < 0x7F)) {
      Out += C;
    } else if (B < 0x20) {
      // Carriage return lands here too and shows as \x0D.
      Escaped("\\x", B, Out);
    } else if (B == 0x7F) {
      Escaped("\\u00", B, Out);
    } else if (const std::size_t Length = SequenceLength(B)) {
      FPending = C;
      FNeeded = Length;
    } else {
      Escaped("\\x", B, Out);
    }
  }
}

void TVisibleText::Finish(std::string& Out) {
  Flush(Out);
}

std::string VisibleText(std::string_view Text) {
  TVisibleText Filter;
  std::string Out;
  Out.reserve(Text.size());
  Filter.Feed(Text, Out);
  Filter.Finish(Out);
  return Out;
}

}  // namespace app
