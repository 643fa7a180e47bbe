/*
 * Turns text into a JSON string byte by byte, without checking that it is valid UTF-8.
 */
#include "cli/json_text.h"

#include <cstdio>

namespace cli {

std::string JsonText(const std::string& S) {
  std::string Out = "\"";
  // Unsigned, so that UTF-8 bytes from 0x80 up do not test below 0x20.
  for (unsigned char C : S) {
    if (C == '"' || C == '\\') {
      Out += '\\';
      Out += static_cast<char>(C);
    } else if (C < 0x20) {
      char B[8];
      std::snprintf(B, sizeof B, "\\u%04x", C);
      Out += B;
    } else {
      Out += static_cast<char>(C);
    }
  }
  return Out + "\"";
}

}  // namespace cli
