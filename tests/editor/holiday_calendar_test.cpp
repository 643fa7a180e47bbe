// The holiday calendar: month views, marking and unmarking days in the table, the options,
// tables from the controller with any content, and the table's way to the controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "params_fixture.h"

using namespace paramstest;
using editor::THolidayCalendar;

namespace {

using TTable = std::array<std::uint16_t, 17>;

// Drives the calendar through its handlers: a table arrives, a month is stepped to, a day is
// clicked. The result is read from two sides, the day buttons in the model and the words in the
// image, and the tests hold the two against each other.
class Calendar : public ParamsFixture {
 protected:
  THolidayCalendar& C() { return Form->Calendar; }
  // The table as a read from the controller delivers it.
  void Arrive(const TTable& Table) {
    // Both copies get the same words, so the table starts with no difference between them.
    // TableArrived comes last because it has to find the new words in place.
    Form->Image.feriado = Table;
    Form->Image.oldFer = Table;
    C().TableArrived();
  }
  void ShowMonth(int Month) {
    if (C().mes < 1) C().feriadosClick();
    while (C().mes != Month) C().nextClick();
  }
  void Click(int Month, int Day) {
    ShowMonth(Month);
    C().SpeedButton1Click(Day);
  }
  std::vector<int> Marked() {
    std::vector<int> Days;
    for (int D = 1; D <= 31; ++D) {
      // The text colour alone tells a marked day. Visibility is not looked at, so a mark on a day
      // that the month lacks is listed too.
      if (Form->Model[THolidayCalendar::DayButton(D)].TextColor == THolidayCalendar::Mark) {
        Days.push_back(D);
      }
    }
    return Days;
  }
  std::vector<std::uint16_t> Entries() {
    const auto& F = Form->Image.feriado;
    // Words 15 and 16 are left out because they hold no days; the tests compare them apart.
    return {F.begin(), F.begin() + 15};
  }
};

// Fills up with zeros to 15 entries, so a case can list just its holidays and still catch a
// leftover behind them.
std::vector<std::uint16_t> Padded(std::vector<std::uint16_t> Entries) {
  Entries.resize(15, 0);
  return Entries;
}

}  // namespace

TEST(HolidayEntries, PackMonthAndDay) {
  // An entry is month * 32 + day: 12 * 32 + 25 = 409. unmakeFer gives day * 256 + month instead,
  // so 295, which is 9 * 32 + 7, becomes 7 * 256 + 9.
  EXPECT_EQ(editor::makeFer(25, 12), 409);
  EXPECT_EQ(editor::makeFer(1, 1), 33);
  EXPECT_EQ(editor::unmakeFer(409), 25 * 256 + 12);
  EXPECT_EQ(editor::unmakeFer(295), 7 * 256 + 9);
}

TEST_F(Calendar, AHolidayIsMarkedInItsOwnMonthOnly) {
  Arrive({409});
  C().feriadosClick();
  EXPECT_EQ(Form->Model["tabcontrol2"].ActivePage, "TabItem15");
  for (int Month = 1; Month <= 12; ++Month) {
    ShowMonth(Month);
    EXPECT_EQ(Form->Model["mesStr"].Text, Form->Texts.meses[Month - 1]);
    EXPECT_EQ(Marked(), Month == 12 ? std::vector<int>{25} : std::vector<int>{}) << Month;
  }
}

TEST_F(Calendar, MonthsWrapAndShowTheirLength) {
  C().feriadosClick();
  EXPECT_EQ(Form->Model["mesStr"].Text, "Janeiro");
  C().prevClick();
  EXPECT_EQ(Form->Model["mesStr"].Text, "Dezembro");
  C().nextClick();
  EXPECT_EQ(Form->Model["mesStr"].Text, "Janeiro");
  EXPECT_EQ(Form->Model["prev"].TextColor, THolidayCalendar::Arrow);
  // February has 29 days here: an entry holds a month and a day but no year to tell a leap year
  // by.
  const std::pair<int, int> Lengths[] = {{1, 31}, {2, 29}, {3, 31}, {4, 30},  {5, 31},  {6, 30},
                                         {7, 31}, {8, 31}, {9, 30}, {10, 31}, {11, 30}, {12, 31}};
  for (auto [Month, Days] : Lengths) {
    ShowMonth(Month);
    for (int D = 28; D <= 31; ++D) {
      EXPECT_EQ(Form->Model[THolidayCalendar::DayButton(D)].Visible, D <= Days)
          << "day " << D << " of month " << Month;
    }
  }
}

namespace {
// A start table, the days clicked in order, and the entries expected after them. ferCount is one
// more than the number of holidays, so three holidays give 4 and a full table gives 16.
struct TToggleCase {
  const char* Name;
  TTable Start;
  std::vector<std::pair<int, int>> Clicks;  // month, day
  std::vector<std::uint16_t> Entries;
  int ferCount;
};
void PrintTo(const TToggleCase& C, std::ostream* Os) {
  *Os << C.Name;
}
class Toggles : public Calendar, public testing::WithParamInterface<TToggleCase> {};

TTable FifteenHolidays() {
  TTable T{};
  for (int J = 0; J < 15; ++J) T[J] = editor::makeFer(J + 1, 3);  // 1..15 March
  // The options word is not zero, so a sixteenth holiday written behind the fifteen entries would
  // show as a change.
  T[15] = 5;
  return T;
}
}  // namespace

TEST_P(Toggles, MarkingAddsToTheFirstFreeEntryAndUnmarkingPacksTheTable) {
  const auto& P = GetParam();
  Arrive(P.Start);
  // A click toggles: in AddThreeRemoveOne the second {9, 7} takes away what the first one added.
  for (auto [Month, Day] : P.Clicks) Click(Month, Day);
  EXPECT_EQ(Entries(), Padded(P.Entries));
  EXPECT_EQ(Form->Image.ferCount, P.ferCount);
  EXPECT_EQ(Form->Image.feriado[15], P.Start[15]) << "the options are not a day";
  EXPECT_EQ(Form->Image.feriado[16], P.Start[16]);
}

// In NoMonthMakesRoom, 13 * 32 + 1 has month 13 and 5 has month 0, so 3 March (99) and 4 April
// (132) take their places and four holidays count as 5. In FullAfterRemoval, 98 goes, the later
// entries move up, and 409 lands in the last one.
INSTANTIATE_TEST_SUITE_P(
    Tables, Toggles,
    testing::Values(
        TToggleCase{"AddThree", {}, {{1, 1}, {9, 7}, {11, 15}}, {33, 295, 367}, 4},
        TToggleCase{"AddThreeRemoveOne", {}, {{1, 1}, {9, 7}, {11, 15}, {9, 7}}, {33, 367}, 3},
        TToggleCase{"RemoveKeepsOrder", {33, 295, 367, 409}, {{1, 1}}, {295, 367, 409}, 4},
        // A table from the controller with a gap: the gap is filled, nothing is overwritten.
        TToggleCase{"GapIsFilled", {33, 0, 367}, {{2, 1}}, {33, 65, 367}, 4},
        // Entries of no month are not holidays: they are never shown and make room.
        TToggleCase{
            "NoMonthMakesRoom", {33, 13 * 32 + 1, 5, 295}, {{3, 3}, {4, 4}}, {33, 99, 132, 295}, 5},
        TToggleCase{"DuplicatesGoTogether", {295, 33, 295}, {{9, 7}}, {33}, 2},
        // Fifteen holidays fill the table: a sixteenth is refused, one less makes room.
        TToggleCase{"FullRefuses",
                    FifteenHolidays(),
                    {{12, 25}},
                    {97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111},
                    16},
        TToggleCase{"FullAfterRemoval",
                    FifteenHolidays(),
                    {{3, 2}, {12, 25}},
                    {97, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 409},
                    16}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Calendar, AFullTableSaysSoAndLeavesTheDayUnmarked) {
  Arrive(FifteenHolidays());
  Click(12, 25);
  EXPECT_EQ(Marked(), std::vector<int>{});
  EXPECT_TRUE(Form->Model["ferCheio"].Visible);
  EXPECT_EQ(Form->Model["ferCheio"].Text, THolidayCalendar::TableFull);
  Click(3, 2);  // unmarking works and the note goes
  EXPECT_FALSE(Form->Model["ferCheio"].Visible);
  EXPECT_EQ(Marked(), (std::vector<int>{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

TEST_F(Calendar, TheOptionsAreThreeBitsOfWordFifteen) {
  // Bit 4 is set beforehand to show that the handlers keep the other bits: 0x10 becomes 0x11, then
  // 0x17, and 0x15 once ppFer is off again.
  Arrive({33, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0010});
  C().feriadosClick();
  C().hpFerChange(true);
  EXPECT_EQ(Form->Image.feriado[15], 0x0011);
  C().ppFerChange(true);
  C().HsFerChange(true);
  EXPECT_EQ(Form->Image.feriado[15], 0x0017);
  C().ppFerChange(false);
  EXPECT_EQ(Form->Image.feriado[15], 0x0015);
  Form->Image.feriado[15] = 0;
  for (auto Change : {&THolidayCalendar::hpFerChange, &THolidayCalendar::ppFerChange,
                      &THolidayCalendar::HsFerChange}) {
    (C().*Change)(true);
  }
  EXPECT_EQ(Form->Image.feriado[15], 7);
  // The page is opened again so that the boxes have to follow the word: 7 checks all three.
  C().feriadosClick();
  for (const char* Box : {"hpFer", "ppFer", "HsFer"}) EXPECT_TRUE(Form->Model[Box].Checked);
}

TEST_F(Calendar, TablesWithAnyContentNeverLeaveTheCalendarInconsistent) {
  // The seed is fixed, so a rerun of the same build meets the same tables and clicks.
  std::mt19937 Random(7);
  auto Any = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Random); };
  for (int Round = 0; Round < 80; ++Round) {
    TTable T{};
    for (auto& W : T) {
      switch (Any(0, 3)) {
        case 0:
          W = 0;
          break;
        case 1:
          W = static_cast<std::uint16_t>(Any(0, 65535));
          break;
        default:
          // Two draws in four build an entry from parts. Day 0 and the months 0 and 13 to 15 are
          // among them, which gives many entries that are almost holidays.
          W = editor::makeFer(Any(0, 31), Any(0, 15));
      }
    }
    Arrive(T);
    C().feriadosClick();
    for (int Click = 0; Click < 40; ++Click) {
      const int Month = Any(1, 12), Day = Any(1, 31);
      ShowMonth(Month);
      // Has to be a copy, since the click changes the table in place.
      const auto Before = Form->Image.feriado;
      const bool WasMarked =
          Form->Model[THolidayCalendar::DayButton(Day)].TextColor == THolidayCalendar::Mark;
      C().SpeedButton1Click(Day);
      const auto& After = Form->Image.feriado;
      ASSERT_EQ(After[15], T[15]);
      ASSERT_EQ(After[16], T[16]);
      const int Used = static_cast<int>(std::count_if(
          After.begin(), After.begin() + 15, [](auto E) { return params::HolidayUsed(E); }));
      ASSERT_EQ(Form->Image.ferCount, Used + 1);
      if (!Form->Model[THolidayCalendar::DayButton(Day)].Visible) {
        ASSERT_EQ(After, Before) << "a day the month lacks";
      } else if (!WasMarked && !Form->Model["ferCheio"].Visible) {
        // The new holiday took an entry that held none; every holiday is still there.
        for (int J = 0; J < 15; ++J) {
          // Compared at the same index: adding a holiday must not move the others. Packing belongs
          // to unmarking.
          if (params::HolidayUsed(Before[J])) {
            ASSERT_EQ(After[J], Before[J]) << J;
          }
        }
        ASSERT_NE(std::find(After.begin(), After.begin() + 15, editor::makeFer(Day, Month)),
                  After.begin() + 15);
      }
      // The month shown marks exactly its holidays' days.
      std::vector<int> Expected;
      // Worked out from the words alone: 409 gives day 25 and month 12. The division keeps the
      // bits above the month, so a word with such bits matches no month. 31 February would be
      // expected as well, because Marked also reads hidden buttons.
      for (int J = 0; J < 15; ++J) {
        const int D = After[J] & 31;
        if (After[J] / 32 == Month && D >= 1) Expected.push_back(D);
      }
      if (!WasMarked && Form->Model["ferCheio"].Visible) {
        ASSERT_EQ(Used, 15);
      } else {
        std::sort(Expected.begin(), Expected.end());
        // Duplicate entries share one button, so they count once among the marks.
        Expected.erase(std::unique(Expected.begin(), Expected.end()), Expected.end());
        // Leaving the month and coming back draws the marks anew from the table, so the check does
        // not rest on what the click itself coloured.
        C().nextClick();
        C().prevClick();
        ASSERT_EQ(Marked(), Expected) << "round " << Round;
      }
    }
  }
}

TEST_F(Calendar, TheControllersTableShowsAndAMarkedDayTravelsBack) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());  // holidays 1 January, 7 September, 15 November; options 5
  C().feriadosClick();
  EXPECT_EQ(Marked(), std::vector<int>{1});
  EXPECT_TRUE(Form->Model["hpFer"].Checked);
  EXPECT_FALSE(Form->Model["ppFer"].Checked);
  EXPECT_TRUE(Form->Model["HsFer"].Checked);
  Click(12, 25);
  Tick();
  ASSERT_TRUE(Form->Model["Image2"].Enabled);
  const auto From = Controller->QueryCount();
  Form->WriteCycle.Image2Click();
  ASSERT_TRUE(Settle());
  // One request carries the whole table: function 16, start 14080, 17 words, although a single day
  // changed.
  EXPECT_EQ(Describe(QueriesFrom(From)), std::vector<std::string>{"16 14080 17"});
  const std::vector<std::uint16_t> Expected = {33, 295, 367, 409, 0, 0, 0, 0, 0,
                                               0,  0,   0,   0,   0, 0, 5, 4};
  for (int K = 0; K < 17; ++K) {
    EXPECT_EQ(Controller->Get(static_cast<std::uint16_t>(14080 + K)), Expected[K]) << K;
  }
  Tick();
  EXPECT_FALSE(Form->Model["Image2"].Enabled);
}

TEST_F(Calendar, AFailedHolidayWriteIsOfferedAgain) {
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  Click(2, 14);
  Tick();
  // The fault hits the first write alone. Word 14083, the fourth entry, is still 0 after it, and
  // saveFeriado must stay set so that the second Image2Click sends 2 * 32 + 14 = 78.
  Controller->Fail(16, 14080, TFakeController::TFault::Silent, 1);
  Form->WriteCycle.Image2Click();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Controller->Get(14083), 0);
  Tick();
  EXPECT_TRUE(Form->WriteCycle.saveFeriado);
  ASSERT_TRUE(Form->Model["Image2"].Enabled);
  Form->WriteCycle.Image2Click();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Controller->Get(14083), editor::makeFer(14, 2));
}
