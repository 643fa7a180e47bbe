#pragma once

#include <string>
#include <string_view>

namespace app {

// Text from outside (a controller's names, a file's keys and values, file names) shown where
// control characters act: a terminal takes ESC, BEL and the C1 controls (U+0080..U+009F, which
// some terminals take as ESC sequences too) as commands, so a crafted name could retitle
// the window, hide lines or fake output. Those become visible text instead:
//   C0 controls but tab and line feed  -> \x1B
//   DEL and the C1 controls            -> \u007F, \u009D (a valid escape inside JSON text too)
//   a byte that is no part of UTF-8     -> \xNN
// Everything else, UTF-8 letters included, passes as it is. Fed in pieces of any size: a
// UTF-8 sequence split between two pieces is judged whole.
class TVisibleText {
 public:
  // Appends what Bytes show to Out; an incomplete sequence at the end waits for the next piece.
  void Feed(std::string_view Bytes, std::string& Out);
  // Appends what is still waiting (a sequence that never completed) to Out.
  void Finish(std::string& Out);

 private:
  void Flush(std::string& Out);  // the waiting bytes as \xNN each
  std::string FPending;          // a UTF-8 sequence begun and not yet complete
  std::size_t FNeeded = 0;       // its length in all
};

// The whole text at once.
std::string VisibleText(std::string_view Text);

}  // namespace app
