#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace params {

// Parameter and sensor files written by existing installations are 8-bit text in the
// Windows-1252 code page; files written by hand or by other tools may be UTF-8 (with or
// without a byte-order mark) or, rarely, UTF-16 with a mark. Inside the suite all text is
// UTF-8, and files are written in Windows-1252 so they stay exchangeable.

enum class TFileEncoding { Windows1252, Utf8, Utf8Bom, Utf16LE, Utf16BE };

// Which encoding a file's bytes are in: a byte-order mark decides; otherwise bytes that form
// valid UTF-8 are UTF-8, and anything else is Windows-1252 (every byte is a character there).
TFileEncoding DetectEncoding(std::string_view Bytes);

// The file's text as UTF-8, the mark removed. Malformed sequences become U+FFFD.
std::string DecodeText(std::string_view Bytes);

std::string Windows1252ToUtf8(std::string_view Bytes);
// Characters that Windows-1252 cannot hold become '?', as the platform's conversion does.
std::string Utf8ToWindows1252(std::string_view Text);

bool IsValidUtf8(std::string_view Bytes);

// One character appended to a UTF-8 text.
void AppendUtf8(std::string& Out, char32_t C);
// Decodes the UTF-8 character at Pos and moves Pos past it; a malformed or overlong sequence,
// a surrogate or a value above U+10FFFF yields U+FFFD, consumes one byte and clears *Valid.
char32_t NextUtf8(std::string_view S, std::size_t& Pos, bool* Valid = nullptr);

// Case-insensitive comparison of UTF-8 texts for ASCII and the Latin-1 letters, the way the
// profile functions match section and key names ("SAÍDAS" equals "Saídas").
bool SameTextIgnoringCase(std::string_view A, std::string_view B);
// The form of a text under which SameTextIgnoringCase compares it.
std::string FoldedCase(std::string_view Text);

}  // namespace params
