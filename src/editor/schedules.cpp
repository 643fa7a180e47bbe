/*
 * Shows three time-of-day pages on one shared tab and stores what the user picks in the parameter
 * image. A tree click passes an entry of Pages to Build, which sets FRows.Base, binds the start
 * and end rows and fills the days list and the option box. The change handlers then address their
 * words relative to FRows.Base, after OnPage has confirmed that the base belongs to one of these
 * pages. Layout lists the same words from the same table.
 */
#include "editor/schedules.h"

#include <string>
#include <vector>

#include "editor/formatters.h"

namespace editor {

namespace {

// The position in the list is the number stored in the days word, so reordering or inserting
// entries changes the meaning of saved settings. The two sets are numbered separately:
// "Diariamente" is 3 here and 10 in DaySet2.
const std::vector<std::string> DaySet1 = {"Desativado", "Segunda a Sexta", "Segunda a Sábado",
                                          "Diariamente"};
const std::vector<std::string> DaySet2 = {"Desativado",
                                          "Domingo",
                                          "Segunda-feira",
                                          "Terça-feira",
                                          "Quarta-feira",
                                          "Quinta-feira",
                                          "Sexta-feira",
                                          "Sábado",
                                          "Segunda,Quarta e Sexta",
                                          "Terça, quinta e Sábado",
                                          "Diariamente"};

// Heights of the page's sections as they stack in its frame, in the window's units.
constexpr double TimeHeight = 64, DaysHeight = 52, CheckHeight = 30, FrameMargin = 30;

}  // namespace

// Base is the start time, Base + 1 the end time, Base + 2 the days and Base + 3 the option.
// DaysSection and Combo have to name a matching pair, since Build shows the one and fills the
// other.
struct TSchedules::TPage {
  const char* Item;
  std::int32_t Base;
  const char* Title;
  const char* Start;
  const char* End;
  const char* DaysSection;  // hpd (day set 1) or ppd (day set 2)
  const char* Combo;
  const char* DaysCaption;
  const char* Option;  // the check box's text; nullptr: no option word
};

// The limit captions can be fixed texts because Build gives both time rows the same range, 0 to
// 1439, and 1439 is 23 * 60 + 59. The day lists have to be loaded before a page is built, as Build
// checks the stored days against their length.
TSchedules::TSchedules(app::TFormModel& Model, app::TMainTimers& Timers,
                       params::TParameterImage& Image, TPageArea& PageArea, TValueRows& Rows)
    : FModel(Model), FTimers(Timers), FImage(Image), FArea(PageArea), FRows(Rows) {
  for (const char* C :
       {"TabItem12", "Edit21", "iniStr", "fimStr", "Rectangle26", "hinicio", "Layout85", "Layout86",
        "Rectangle74", "Hfim", "Layout87", "Layout88", "hpd", "ppd", "hpfail", "hpFrame"}) {
    FModel.Declare(C);
  }
  for (const char* C : {"iniMin", "fimMin"}) FModel.Declare(C, app::Captioned("00:00"));
  for (const char* C : {"iniMax", "fimMax"}) FModel.Declare(C, app::Captioned("23:59"));
  FModel.Declare("hpdias").Items = DaySet1;
  FModel.Declare("ppdias").Items = DaySet2;
}

// The click handlers pick entries by position, and OnPage repeats the three bases, so a change to
// the order or to a base has to be made there as well.
const TSchedules::TPage TSchedules::Pages[] = {
    {"ponta", 119, "Horário de Ponta", "Hora da Partida", "Fim do Horário de Ponta", "hpd",
     "hpdias", "Dias de Atuação", "Rede assume se GMG falhar."},
    {"periodica", 123, "Partidas Periódicas", "Hora da partida", "Hora da parada", "ppd", "ppdias",
     "Dias de atuação", "Assumir a carga."},
    {"servico", 127, "Horário de Serviço do Gerador", "Início do Horário de Serviço",
     "Fim do Horário de Serviço", "hpd", "hpdias", "Dias de atuação", nullptr},
};

void TSchedules::pontaClick() {
  Build(Pages[0]);
}

void TSchedules::periodicaClick() {
  Build(Pages[1]);
}

void TSchedules::servicoClick() {
  Build(Pages[2]);
}

std::vector<TPageWord> TSchedules::Layout() {
  std::vector<TPageWord> L;
  for (const TPage& P : Pages) {
    // The returned reference points into L and lasts until the next Add, so each entry is
    // completed before another one is added.
    const auto Add = [&](std::int32_t Word, const char* Caption) -> TPageWord& {
      TPageWord W;
      W.Word = Word;
      W.Item = P.Item;
      W.Title = P.Title;
      W.Caption = Caption;
      return L.emplace_back(std::move(W));
    };
    for (std::int32_t Word : {P.Base, P.Base + 1}) {
      // Whatever limits the controller gave, the page runs a time of day round the clock.
      TPageWord& Time = Add(Word, Word == P.Base ? P.Start : P.End);
      Time.Row = true;
      Time.Kind = tipMinSec;
      Time.FixedLimits = true;
      Time.Hi = LastMinute;
    }
    Add(P.Base + 2, P.DaysCaption);
    if (P.Option) {
      TPageWord& Option = Add(P.Base + 3, P.Option);
      Option.Check = true;
      Option.Bit = 0;
    }
  }
  return L;
}

void TSchedules::Build(const TPage& Page) {
  FArea.hidePar();
  FArea.ShowPage("TabItem12");
  const std::int32_t Base = Page.Base;
  FRows.Base = Base;
  FModel["Edit21"].Text = Page.Title;
  FModel["iniStr"].Text = Page.Start;
  FModel["fimStr"].Text = Page.End;
  // Whatever limits the controller gave, a time of day runs from 00:00 to 23:59.
  Impose(Base);
  Impose(Base + 1);
  // The limits are imposed before the rows are bound, so binding finds the full day already in
  // place.
  FRows.Bind(RowA, Base, "onHpA", "hinicio", tipMinSec);
  FRows.Bind(RowB, Base + 1, "onHpB", "Hfim", tipMinSec);

  // The two time rows keep their places at the top, so stacking starts below them at 128. The days
  // section brings Y to 180 and an option to 210, which makes the frame 240 high, or 210 on the
  // service page.
  double Y = 2 * TimeHeight;
  // Both day sections take the same place, and the previous page may have left the other one
  // visible.
  for (const char* S : {"hpd", "ppd"}) FModel[S].Visible = false;
  auto& Section = FModel[Page.DaysSection];
  Section.Visible = true;
  Section.Text = Page.DaysCaption;
  Section.Y = Y;
  Y += DaysHeight;
  // A days word beyond the list selects nothing; it is kept as it is until one is picked.
  auto& Combo = FModel[Page.Combo];
  const std::uint16_t Days = FImage.Parametro[Base + 2];
  Combo.ItemIndex = Days < Combo.Items.size() ? Days : -1;

  auto& Option = FModel["hpfail"];
  Option.Visible = Page.Option != nullptr;
  if (Page.Option) {
    Option.Text = Page.Option;
    Option.Checked = bitTest(FImage.Parametro[Base + 3], 0);
    Option.Y = Y;
    Y += CheckHeight;
  }
  FModel["hpFrame"].Height = Y + FrameMargin;
}

// Changes the limits in the image itself, not just on the page; the stored time is left as it is.
void TSchedules::Impose(std::int32_t Word) {
  FImage.minVal[Word] = 0;
  FImage.maxVal[Word] = LastMinute;
}

// FRows.Base may have been set by a page of another class. With the water temperature page's 63,
// for example, a days change would otherwise land in word 65, the maximum temperature.
bool TSchedules::OnPage() const {
  return FRows.Base == 119 || FRows.Base == 123 || FRows.Base == 127;
}

// An index of -1, meaning no selection, is refused along with anything past the list, so a stored
// value the list does not know survives. On the periodic page, picking entry 8 writes 8 to word
// 125.
void TSchedules::Days(int ItemIndex, const char* Combo) {
  auto& C = FModel[Combo];
  if (!OnPage() || ItemIndex < 0 || ItemIndex >= static_cast<int>(C.Items.size())) return;
  C.ItemIndex = ItemIndex;
  FImage.Parametro[FRows.Base + 2] = static_cast<std::uint16_t>(ItemIndex);
}

void TSchedules::hpdiasChange(int ItemIndex) {
  Days(ItemIndex, "hpdias");
}

void TSchedules::ppdiasChange(int ItemIndex) {
  Days(ItemIndex, "ppdias");
}

// The box's visibility stands for the presence of an option word, because Build sets it from
// Page.Option. Bit 0 is changed through bitSet on the current word, not by storing a plain 0 or 1.
void TSchedules::hpfailClick(bool Checked) {
  // The service page has no option word: its Base + 3 is another page's start time.
  if (!OnPage() || !FModel["hpfail"].Visible) return;
  FModel["hpfail"].Checked = Checked;
  auto& Word = FImage.Parametro[FRows.Base + 3];
  Word = bitSet(Word, 0, Checked);
}

// The click changes no time itself: it starts the timeStr timer. The limits are imposed again
// first, so the full day applies even if the image's limits were replaced after the page was
// built.
void TSchedules::hinicioClick() {
  if (!OnPage()) return;
  Impose(FRows.Base);
  FTimers.timeStr.SetEnabled(true);
}

// Does the same for the end time at Base + 1, which is word 120, 124 or 128.
void TSchedules::HfimClick() {
  if (!OnPage()) return;
  Impose(FRows.Base + 1);
  FTimers.timeStr.SetEnabled(true);
}

}  // namespace editor
