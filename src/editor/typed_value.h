#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace editor {

// Why a typed value gives no word.
enum class TTypedError {
  None,
  Empty,        // nothing but blanks (and the unit)
  Unreadable,   // not a value of the field's kind: letters, a second decimal, seconds of 60
  NotMultiple,  // a scaled field shows its word times a multiplier; this is no such product
  OutOfWord,    // negative, or more than a word holds
};

struct TTypedValue {
  std::optional<std::uint16_t> Word;
  TTypedError Error = TTypedError::None;
};

// The word a value typed into a value field stands for, read in the field's display kind
// (see value_rows.h): an integer that the field shows as word × Mult, "mm:ss" (also a time
// of day "hh:mm"), or tenths with one decimal after a comma or a point. Blanks around the
// value and the field's own unit after it are allowed. Limits are not checked here.
TTypedValue ParseTyped(std::string_view Text, std::uint8_t Kind, std::int32_t Mult,
                       std::string_view Unit);

// How a field of that kind wants its value typed, for a line under a refused value.
const char* TypedForm(std::uint8_t Kind);

}  // namespace editor
