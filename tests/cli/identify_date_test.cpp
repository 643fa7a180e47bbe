// The manufacturing date that torvan identify prints beside the caption.
#include <gtest/gtest.h>

#include "cli/identify_command.h"

TEST(IdentifyDate, ReadsTheYearAsTheCaptionDoesAndSaysWhatIsNoDate) {
  // The year starts at bit 9, the month at bit 5 and the day at bit 0: 2024-07-03 is 24 * 512 + 7
  // * 32 + 3 = 12515.
  const auto Packed = [](unsigned Y, unsigned M, unsigned D) {
    return static_cast<std::uint16_t>(Y << 9 | M << 5 | D);
  };
  // Years 24 and 125 give 2024 and 2025, so 100 and above drop the hundred. Impossible months and
  // days are still printed, with the problem told separately.
  const struct {
    std::uint16_t Word;
    const char* Date;
    const char* Problem;
  } Cases[] = {
      {Packed(24, 7, 3), "2024-07-03", ""},
      {Packed(125, 7, 3), "2025-07-03", ""},
      {Packed(127, 12, 31), "2027-12-31", ""},
      {Packed(125, 0, 0), "2025-00-00", "month 0 and day 0"},
      {Packed(0, 0, 9), "2000-00-09", "month 0"},
      {Packed(24, 13, 1), "2024-13-01", "month 13"},
      {Packed(24, 2, 0), "2024-02-00", "day 0"},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(cli::PackedDate(C.Word), C.Date) << C.Word;
    EXPECT_EQ(cli::DateProblem(C.Word), C.Problem) << C.Word;
  }
}
