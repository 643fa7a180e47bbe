/*
 * Turns text typed into a value field into the 16-bit word it stands for, or into the reason why
 * it gives none. ParseTyped strips blanks and the unit, takes a sign and the leading digits, and
 * lets the display kind judge what is left; Word makes the final range check.
 */
#include "editor/typed_value.h"

#include <cctype>
#include <limits>

#include "editor/value_rows.h"

namespace editor {

namespace {

constexpr std::uint64_t WordMax = std::numeric_limits<std::uint16_t>::max();
// Beyond this a number cannot come back into a word, however it is scaled; reading stops
// growing it there, so no count of digits overflows.
constexpr std::uint64_t Ceiling = WordMax * 1000 + 1;

// The cast matters here and in Digit: a negative char, such as a byte of an accented UTF-8 letter
// where char is signed, is outside what the <cctype> functions accept.
bool Blank(char C) {
  return std::isspace(static_cast<unsigned char>(C)) != 0;
}
bool Digit(char C) {
  return std::isdigit(static_cast<unsigned char>(C)) != 0;
}

std::string_view Trim(std::string_view S) {
  while (!S.empty() && Blank(S.front())) S.remove_prefix(1);
  while (!S.empty() && Blank(S.back())) S.remove_suffix(1);
  return S;
}

// An empty End gives false, so a field without a unit has nothing cut from its text.
bool EndsWithNoCase(std::string_view S, std::string_view End) {
  if (End.empty() || End.size() > S.size()) return false;
  const std::string_view Tail = S.substr(S.size() - End.size());
  for (std::size_t I = 0; I < End.size(); ++I) {
    if (std::tolower(static_cast<unsigned char>(Tail[I])) !=
        std::tolower(static_cast<unsigned char>(End[I])))
      return false;
  }
  return true;
}

// Reads the digits at the front of S into N (held at Ceiling); false when there are none.
bool Digits(std::string_view& S, std::uint64_t& N) {
  std::size_t Count = 0;
  N = 0;
  while (Count < S.size() && Digit(S[Count])) {
    // The cap is applied after each digit, so N * 10 + 9 stays far below the 64-bit limit while
    // the remaining digits are still consumed.
    N = std::min(Ceiling, N * 10 + static_cast<std::uint64_t>(S[Count] - '0'));
    ++Count;
  }
  S.remove_prefix(Count);
  return Count > 0;
}

TTypedValue Fail(TTypedError E) {
  return {std::nullopt, E};
}

// The magnitude read and whether a minus stood before it; a negative value other than zero
// lies outside every word.
TTypedValue Word(std::uint64_t N, bool Negative) {
  // "-0" passes as 0.
  if ((Negative && N != 0) || N > WordMax) return Fail(TTypedError::OutOfWord);
  return {static_cast<std::uint16_t>(N), TTypedError::None};
}

}  // namespace

TTypedValue ParseTyped(std::string_view Text, std::uint8_t Kind, std::int32_t Mult,
                       std::string_view Unit) {
  std::string_view S = Trim(Text);
  // The unit goes before the number is read, and a second Trim drops the blank that stood between
  // them. Text made of the unit alone ends up empty and reports Empty.
  if (const std::string_view U = Trim(Unit); EndsWithNoCase(S, U)) {
    S = Trim(S.substr(0, S.size() - U.size()));
  }
  if (S.empty()) return Fail(TTypedError::Empty);
  bool Negative = false;
  if (S.front() == '-' || S.front() == '+') {
    Negative = S.front() == '-';
    S.remove_prefix(1);
  }
  std::uint64_t Whole = 0;
  if (!Digits(S, Whole)) return Fail(TTypedError::Unreadable);

  switch (Kind) {
    case tipMinSec: {
      // The length is tested first, which keeps the indexes valid. Seconds need two digits: "2:05"
      // gives 2 * 60 + 5 = 125, while "2:5" is unreadable.
      if (S.size() != 3 || S[0] != ':' || !Digit(S[1]) || !Digit(S[2]))
        return Fail(TTypedError::Unreadable);
      const auto Seconds = static_cast<std::uint64_t>((S[1] - '0') * 10 + (S[2] - '0'));
      if (Seconds >= 60) return Fail(TTypedError::Unreadable);
      return Word(std::min(Ceiling, Whole * 60 + Seconds), Negative);
    }
    case tipTenths: {
      std::uint64_t Tenth = 0;
      if (!S.empty()) {
        if (S[0] != ',' && S[0] != '.') return Fail(TTypedError::Unreadable);
        S.remove_prefix(1);
        // The decimal may be missing: "12,5" gives 125, "12," and "12" both give 120, and "12,55"
        // is unreadable.
        if (S.size() > 1 || (S.size() == 1 && !Digit(S[0]))) return Fail(TTypedError::Unreadable);
        if (S.size() == 1) Tenth = static_cast<std::uint64_t>(S[0] - '0');
      }
      return Word(std::min(Ceiling, Whole * 10 + Tenth), Negative);
    }
    default: {
      if (!S.empty()) return Fail(TTypedError::Unreadable);
      // A multiplier of zero or less counts as 1, which also avoids a division by zero. With Mult
      // 10, "250" gives the word 25 and "255" is NotMultiple.
      const std::uint64_t M = Mult > 0 ? static_cast<std::uint64_t>(Mult) : 1;
      if (Whole % M != 0) return Fail(TTypedError::NotMultiple);
      return Word(Whole / M, Negative);
    }
  }
}

const char* TypedForm(std::uint8_t Kind) {
  switch (Kind) {
    case tipMinSec:
      return "mm:ss";
    case tipTenths:
      return "um número com uma casa decimal";
    default:
      return "um número inteiro";
  }
}

}  // namespace editor
