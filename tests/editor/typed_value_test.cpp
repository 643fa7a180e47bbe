// Reading a value typed into a value field into the word it stands for, in each display kind.
#include "editor/typed_value.h"

#include <gtest/gtest.h>

#include "editor/value_rows.h"

using namespace editor;

namespace {

constexpr std::uint8_t Scaled = tipScaled, MinSec = tipMinSec, Tenths = tipTenths;
constexpr auto None = TTypedError::None, Empty = TTypedError::Empty,
               Unreadable = TTypedError::Unreadable, NotMultiple = TTypedError::NotMultiple,
               OutOfWord = TTypedError::OutOfWord;

struct TCase {
  const char* Text;
  std::uint8_t Kind;
  std::int32_t Mult;
  const char* Unit;
  TTypedError Error;
  std::uint16_t Word;  // when Error is None
};

}  // namespace

TEST(TypedValue, ReadsEachKindAndRefusesWhatIsNoValueOfIt) {
  const TCase Cases[] = {
      // Integers, with or without the row's unit, blanks around.
      {"220", Scaled, 1, " V", None, 220},
      {"  220 V ", Scaled, 1, " V", None, 220},
      {"220v", Scaled, 1, " V", None, 220},
      {"+7", Scaled, 1, "", None, 7},
      {"0", Scaled, 1, "", None, 0},
      {"-0", Scaled, 1, "", None, 0},
      {"65535", Scaled, 1, "", None, 65535},
      // The field shows the word times its multiplier: the typed value is divided back.
      {"150 A", Scaled, 5, " A", None, 30},
      {"1230 Hs", Scaled, 10, " Hs", None, 123},
      {"152", Scaled, 5, " A", NotMultiple, 0},
      {"655350", Scaled, 10, "", None, 65535},
      {"655360", Scaled, 10, "", OutOfWord, 0},
      // mm:ss, minutes beyond two digits as the field shows them.
      {"01:30", MinSec, 1, "", None, 90},
      {"1:30", MinSec, 1, "", None, 90},
      {"100:00", MinSec, 1, "", None, 6000},
      {"23:59", MinSec, 1, "", None, 1439},
      {"00:60", MinSec, 1, "", Unreadable, 0},
      {"01:99", MinSec, 1, "", Unreadable, 0},
      {"90", MinSec, 1, "", Unreadable, 0},
      {"1:3", MinSec, 1, "", Unreadable, 0},
      {"1:30:00", MinSec, 1, "", Unreadable, 0},
      {"-1:00", MinSec, 1, "", OutOfWord, 0},
      {"1093:00", MinSec, 1, "", OutOfWord, 0},
      // One decimal, after a comma or a point; none is a whole number.
      {"60,5", Tenths, 1, " Hz", None, 605},
      {"60.5 Hz", Tenths, 1, " Hz", None, 605},
      {"60", Tenths, 1, " Hz", None, 600},
      {"0,0", Tenths, 1, "", None, 0},
      {"60,55", Tenths, 1, "", Unreadable, 0},
      {"60,", Tenths, 1, "", None, 600},
      {",5", Tenths, 1, "", Unreadable, 0},
      {"6553,5", Tenths, 1, "", None, 65535},
      {"6553,6", Tenths, 1, "", OutOfWord, 0},
      // Negative, overflow of any length, empty and junk.
      {"-5", Scaled, 1, "", OutOfWord, 0},
      {"-0,5", Tenths, 1, "", OutOfWord, 0},
      {"99999999999999999999999999", Scaled, 1, "", OutOfWord, 0},
      {"99999999999999999999999999,9", Tenths, 1, "", OutOfWord, 0},
      {"", Scaled, 1, "", Empty, 0},
      {"   ", MinSec, 1, "", Empty, 0},
      {" V", Scaled, 1, " V", Empty, 0},
      {"abc", Scaled, 1, "", Unreadable, 0},
      {"12a", Scaled, 1, "", Unreadable, 0},
      {"1 2", Scaled, 1, "", Unreadable, 0},
      {"--1", Scaled, 1, "", Unreadable, 0},
      {"1e3", Scaled, 1, "", Unreadable, 0},
      {"12,5", Scaled, 1, "", Unreadable, 0},
      {"220 A", Scaled, 1, " V", Unreadable, 0},
      {"0x10", Scaled, 1, "", Unreadable, 0},
  };
  for (const TCase& C : Cases) {
    const TTypedValue Got = ParseTyped(C.Text, C.Kind, C.Mult, C.Unit);
    EXPECT_EQ(Got.Error, C.Error) << '"' << C.Text << '"';
    EXPECT_EQ(Got.Word.has_value(), C.Error == None) << '"' << C.Text << '"';
    if (Got.Word && C.Error == None) {
      EXPECT_EQ(*Got.Word, C.Word) << '"' << C.Text << '"';
    }
  }
}
