#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace factory {

// A text as the controller keeps it in 16 registers: 32 one-byte characters, blank-padded,
// two to a register, the first of each pair in the high byte.
inline constexpr std::size_t PackedChars = 32;
using TPackedText = std::array<std::uint16_t, PackedChars / 2>;

// Why a text cannot be packed: a character that does not fit into one byte, or bytes that
// are not UTF-8 at all. Position counts characters from 1.
struct TPackRefusal {
  char32_t Character = 0;
  std::size_t Position = 0;
  bool Malformed = false;
};

struct TPacked {
  TPackedText Words{};
  std::optional<TPackRefusal> Refusal;  // set: nothing may be written
};

// Packs the first 32 characters of a UTF-8 text. A character above 255 would lose its high
// bits and show as another one on the controller, so such a text is refused instead.
TPacked PackText(std::string_view Utf8);
// The text that a packed block holds, as UTF-8, trailing blanks removed.
std::string UnpackText(const TPackedText& Words);
// "“€” (U+20AC)": a character named so that the user can find it.
std::string NameCharacter(char32_t C);

}  // namespace factory
