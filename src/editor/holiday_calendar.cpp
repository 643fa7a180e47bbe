/*
 * Shows the controller's holiday table as a calendar and writes clicks back into it. The table in
 * FImage is the source: showFer sorts it into the per-month lists, and ShowMonth paints the
 * buttons from the list of the month shown. A click changes the table first and then calls
 * showFer, so that the lists follow. The option boxes work directly on the bits of the table's
 * last word.
 */
#include "editor/holiday_calendar.h"

#include "editor/formatters.h"

namespace editor {

namespace {
// The position in this list is the bit number in the options word, and must match the numbers the
// three change handlers pass to Option.
constexpr const char* OptionBoxes[] = {"hpFer", "ppFer", "HsFer"};
}  // namespace

std::uint16_t makeFer(int dia, int mes) {
  // 25 December gives 25 + 12 * 32 = 409.
  return static_cast<std::uint16_t>(dia + mes * 32);
}

std::uint16_t unmakeFer(std::uint16_t valor) {
  // For 25 December, 409 & 31 is 25 and 409 / 32 is 12, so the result is 25 * 256 + 12 = 6412.
  return static_cast<std::uint16_t>((valor & 31) * 256 + valor / 32);
}

THolidayCalendar::THolidayCalendar(app::TFormModel& Model, const app::TStartTexts& Texts,
                                   params::TParameterImage& Image, TPageArea& PageArea)
    : FModel(Model), FTexts(Texts), FImage(Image), FArea(PageArea) {
  FModel.Declare("TabItem15");
  FModel.Declare("tituloFer", app::Captioned("Feriados"));
  FModel.Declare("mesStr");
  FModel.Declare("prev", app::Captioned("<"));
  FModel.Declare("next", app::Captioned(">"));
  for (int Day = 1; Day <= 31; ++Day) {
    FModel.Declare(DayButton(Day), app::Captioned(std::to_string(Day).c_str()));
  }
  FModel.Declare("hpFer", app::Captioned("Não entrar em Horário de Ponta nos Feriados!"));
  FModel.Declare("ppFer", app::Captioned("Não fazer Partida Periódica nos Feriados!"));
  FModel.Declare("HsFer", app::Captioned("Não partir por falha na rede nos Feriados!"));
  FModel.Declare("ferCheio", app::Captioned(TableFull, false));
}

std::string THolidayCalendar::DayButton(int Day) {
  return "dia" + std::to_string(Day);
}

// Goes through the table once per month, which keeps table order within a month. Empty entries and
// those with a month outside 1..12 match no pass and are left out.
void THolidayCalendar::showFer() {
  for (auto& M : month) M.fill(0);
  // Counting starts at 1, so the stored value is one more than the holidays found: three holidays
  // give 4, a full table 16.
  std::uint8_t ferCount = 1;
  for (int m = 1; m <= 12; ++m) {
    int Column = 0;
    for (int j = 0; j < Entries; ++j) {
      const std::uint16_t Entry = FImage.feriado[static_cast<std::size_t>(j)];
      if (Entry / 32 != m) continue;
      month[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(Column++)] = Entry;
      if (++ferCount > Entries) break;
    }
  }
  FImage.ferCount = ferCount;
}

void THolidayCalendar::TableArrived() {
  showFer();
  // Before the first opening mes is 0, and ShowMonth would index month[-1].
  if (mes >= 1 && mes <= 12) ShowMonth();
  ShowOptions();
}

void THolidayCalendar::feriadosClick() {
  FArea.hidePar();
  FArea.ShowPage("TabItem15");
  // From 0, nextClick moves on to 1, so the page opens at January.
  mes = 0;
  nextClick();
  ShowOptions();
}

void THolidayCalendar::nextClick() {
  mes = mes >= 12 ? 1 : mes + 1;
  ShowMonth();
}

void THolidayCalendar::prevClick() {
  mes = mes <= 1 ? 12 : mes - 1;
  ShowMonth();
}

// Needs mes in 1..12. All marks are cleared before the month's own are set, because the buttons
// are shared by all months.
void THolidayCalendar::ShowMonth() {
  Full(false);
  for (int Day = 1; Day <= 31; ++Day) FModel[DayButton(Day)].TextColor = Normal;
  FModel["prev"].TextColor = Arrow;
  FModel["next"].TextColor = Arrow;
  FModel["mesStr"].Text = FTexts.meses[mes - 1];
  // February keeps its 29th: the calendar does not know the year.
  const bool Thirty = mes != 2;
  const bool ThirtyOne = Thirty && mes != 4 && mes != 6 && mes != 9 && mes != 11;
  FModel[DayButton(30)].Visible = Thirty;
  FModel[DayButton(31)].Visible = ThirtyOne;
  for (std::uint16_t Entry : month[mes - 1]) {
    // showFer packs a month's entries at the front, so the first zero ends them.
    if (Entry == 0) break;
    const int Day = Entry & 31;
    if (Day >= 1) FModel[DayButton(Day)].TextColor = Mark;  // day 0 has no button
  }
}

void THolidayCalendar::SpeedButton1Click(int Day) {
  if (mes < 1 || mes > 12 || Day < 1 || Day > 31) return;
  auto& Button = FModel[DayButton(Day)];
  if (!Button.Visible) return;  // a day the month does not have
  const std::uint16_t v = makeFer(Day, mes);
  auto& Table = FImage.feriado;
  // The text colour is the only record of whether a day is marked, so the buttons must have been
  // painted for the month in mes.
  if (Button.TextColor != Mark) {
    // The first entry that holds no holiday takes the new one: a table from the controller
    // may have gaps or entries of no month, and a holiday is never written over another. With
    // fifteen holidays there is no room: the entry after the last is the options word.
    int Free = 0;
    while (Free < Entries && params::HolidayUsed(Table[static_cast<std::size_t>(Free)])) ++Free;
    if (Free == Entries) {
      Full(true);
      return;
    }
    Button.TextColor = Mark;
    Table[static_cast<std::size_t>(Free)] = v;
  } else {
    Button.TextColor = Normal;
    // Removes each copy of the holiday. After a shift j stays put, because the entry that moved
    // into its place may be another copy: from A, v, v, B both go and A, B remain.
    for (int j = 0; j < Entries;) {
      if (Table[static_cast<std::size_t>(j)] != v) {
        ++j;
        continue;
      }
      for (int i = j; i < Entries - 1; ++i) {
        Table[static_cast<std::size_t>(i)] = Table[static_cast<std::size_t>(i + 1)];
      }
      // The zero fills the place freed at the end. It also ends the loop, since v is at least 33
      // and never equals it.
      Table[Entries - 1] = 0;
    }
  }
  Full(false);
  // Without this the month lists would keep the old state, and the change would vanish on paging
  // away and back.
  showFer();
}

void THolidayCalendar::ShowOptions() {
  const std::uint16_t Word = FImage.feriado[Options];
  for (int Bit = 0; Bit < 3; ++Bit) FModel[OptionBoxes[Bit]].Checked = bitTest(Word, Bit);
}

void THolidayCalendar::Option(int Bit, const char* Box, bool Checked) {
  FModel[Box].Checked = Checked;
  auto& Word = FImage.feriado[Options];
  Word = bitSet(Word, Bit, Checked);
}

void THolidayCalendar::hpFerChange(bool Checked) {
  Option(0, "hpFer", Checked);
}

void THolidayCalendar::ppFerChange(bool Checked) {
  Option(1, "ppFer", Checked);
}

void THolidayCalendar::HsFerChange(bool Checked) {
  Option(2, "HsFer", Checked);
}

void THolidayCalendar::Full(bool Shown) {
  FModel["ferCheio"].Visible = Shown;
}

}  // namespace editor
