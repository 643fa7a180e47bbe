#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The controller speaks Latin-1, one byte a character; the program keeps text in UTF-8.
// A character that Latin-1 cannot hold (or a broken UTF-8 sequence) becomes '?'.
std::string Utf8ToLatin1(std::string_view Utf8);
std::string Latin1ToUtf8(std::string_view Latin1);

// Bytes into Registers words, two a word, the first in the high byte; what is left over
// is zero, so a text shorter than the block ends with a zero byte.
std::vector<std::uint16_t> PackBytes(std::string_view Bytes, std::size_t Registers);

// The bytes of Words up to (not including) the first zero byte.
std::string UnpackBytes(const std::vector<std::uint16_t>& Words);

}  // namespace sim
