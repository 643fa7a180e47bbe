/*
 * Turns text into HTML-ready UTF-8 by decoding one code point at a time and appending a reference,
 * a replacement or the code point itself.
 */
#include "report/html_text.h"

#include "params/text_encoding.h"

namespace report {

std::string HtmlText(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() + Text.size() / 8);
  std::size_t Pos = 0;
  while (Pos < Text.size()) {
    const char32_t C = params::NextUtf8(Text, Pos);
    switch (C) {
      case U'&':
        Out += "&amp;";
        continue;
      case U'<':
        Out += "&lt;";
        continue;
      case U'>':
        Out += "&gt;";
        continue;
      case U'"':
        Out += "&quot;";
        continue;
      case U'\'':
        Out += "&#39;";
        continue;
      default:
        break;
    }
    // A carriage return counts as a control here, so CRLF becomes U+FFFD followed by the line
    // feed.
    const bool Control = (C < 0x20 && C != U'\t' && C != U'\n') || (C >= 0x7F && C <= 0x9F);
    params::AppendUtf8(Out, Control ? char32_t{0xFFFD} : C);
  }
  return Out;
}

}  // namespace report
