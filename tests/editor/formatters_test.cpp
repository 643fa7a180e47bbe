// The text and bit routines shared by the editor, the status views and the logs.
#include "editor/formatters.h"

#include <gtest/gtest.h>

using namespace editor;

// mmss lets the minutes run past two digits, so 6000 s reads 100:00 and does not wrap into hours.
// floattostr takes the number of decimals: 1205 with 2 gives 12,05, while 0 or 3 gives an empty
// string. tenths uses a comma unless another separator is passed.
TEST(Formatters, TextsOfValues) {
  struct TCase {
    std::string Got, Want;
  };
  const TCase Cases[] = {
      {mmss(615), "10:15"},       {mmss(59), "00:59"},          {mmss(0), "00:00"},
      {mmss(6000), "100:00"},     {float1(605), "60.5"},        {float1(0), "0.0"},
      {float1(65535), "6553.5"},  {floattostr(125, 1), "12,5"}, {floattostr(1205, 2), "12,05"},
      {floattostr(7, 2), "0,07"}, {floattostr(10, 2), "0,10"},  {floattostr(100, 3), ""},
      {floattostr(100, 0), ""},   {tenths(1938), "193,8"},      {tenths(0), "0,0"},
      {tenths(65535), "6553,5"},  {tenths(605, '.'), "60.5"},
  };
  for (const auto& C : Cases) EXPECT_EQ(C.Got, C.Want);
}

TEST(Formatters, Bits) {
  EXPECT_TRUE(bitTest(0x8000, 15));
  EXPECT_FALSE(bitTest(0x7FFF, 15));
  EXPECT_TRUE(bitTest(0x0001, 0));
  // The word comes back with the one bit forced: clearing bit 7 of 0xFFFF takes 0x80 away and
  // leaves 0xFF7F.
  EXPECT_EQ(bitSet(0x0005, 0, false), 0x0004);
  EXPECT_EQ(bitSet(0x0004, 15, true), 0x8004);
  EXPECT_EQ(bitSet(0xFFFF, 7, false), 0xFF7F);
  EXPECT_EQ(bitSet(0x0004, 2, true), 0x0004);
}
