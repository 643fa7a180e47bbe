// The schedule pages: peak hours, periodic start and service hours on their shared tab.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "params_fixture.h"

using namespace paramstest;

namespace {

// Drives the three schedule pages through an editor form and checks both the widgets and the
// parameter words behind them. The pages share one tab and its controls, so opening a page binds
// those controls to that page's block of words. Later wheel, list and check box events then act on
// whichever page was opened last. Each test therefore opens its page before sending events, and
// sets the words it wants displayed before that.
class Schedules : public ParamsFixture {
 protected:
  editor::TSchedules& S() { return Form->Schedules; }
  app::TControl& operator[](const char* Name) { return Form->Model[Name]; }
  // A wheel event on one of the hour or minute zones of the time fields.
  void Zone(const char* Name, int Delta) {
    for (const auto& C : editor::WheelControls()) {
      if (std::string(C.Name) == Name) return editor::Wheel(Form->Rows, C, Delta);
    }
    // FAIL returns only from this helper, so the calling test runs on after the failure is
    // recorded.
    FAIL() << "no wheel zone " << Name;
  }
};

// Base is the first of four consecutive words: start minute, end minute, day set and option bits.
// For the peak page these are 119, 120, 121 and 122.
struct TPageCase {
  const char* Name;
  std::function<void(editor::TSchedules&)> Open;
  std::int32_t Base;
  const char* Title;
  const char* Start;
  const char* End;
  const char* Days;  // the days section shown
  const char* Caption;
  const char* Option;  // nullptr: no check box
};
// Lives in the type's own namespace so that GoogleTest finds it by argument lookup and prints the
// page name instead of raw bytes.
void PrintTo(const TPageCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class Pages : public Schedules, public testing::WithParamInterface<TPageCase> {};

}  // namespace

TEST_P(Pages, ShowTheirWordsWithinTheDay) {
  const auto& C = GetParam();
  S().servicoClick();  // other pages first, so leftovers would show
  S().periodicaClick();
  auto& I = Form->Image;
  I.Parametro[C.Base] = 1080;
  I.Parametro[C.Base + 1] = 1450;  // beyond the day: shown as it is
  I.Parametro[C.Base + 2] = 2;
  I.Parametro[C.Base + 3] = 0x0001;
  // Neither limit fits a whole day, so the 0 to 1439 checked below can only come from opening the
  // page.
  I.minVal[C.Base] = 300;  // limits from the controller or a file
  I.maxVal[C.Base + 1] = 60;
  C.Open(S());
  auto& M = *this;
  EXPECT_EQ(Form->Model["tabcontrol2"].ActivePage, "TabItem12");
  EXPECT_EQ(M["Edit21"].Text, C.Title);
  EXPECT_EQ(M["iniStr"].Text, C.Start);
  EXPECT_EQ(M["fimStr"].Text, C.End);
  EXPECT_EQ(M["hinicio"].Text, "18:00");
  EXPECT_EQ(M["Hfim"].Text, "24:10");
  EXPECT_EQ(M["iniMin"].Text, "00:00");
  EXPECT_EQ(M["fimMax"].Text, "23:59");
  for (int W : {C.Base, C.Base + 1}) {
    EXPECT_EQ(I.minVal[W], 0) << W;
    EXPECT_EQ(I.maxVal[W], 1439) << W;
  }
  for (const char* Days : {"hpd", "ppd"}) {
    EXPECT_EQ(M[Days].Visible, std::string(Days) == C.Days) << Days;
  }
  EXPECT_EQ(M[C.Days].Text, C.Caption);
  // The list control must match the visible days section; index 2 is the value put in Base + 2.
  EXPECT_EQ(M[std::string(C.Days) == "hpd" ? "hpdias" : "ppdias"].ItemIndex, 2);
  EXPECT_EQ(M["hpfail"].Visible, C.Option != nullptr);
  if (C.Option) {
    EXPECT_EQ(M["hpfail"].Text, C.Option);
    EXPECT_TRUE(M["hpfail"].Checked);
  }
  // The option row adds 30 to the frame: 240 with a check box, 210 without.
  EXPECT_EQ(M["hpFrame"].Height, C.Option ? 2 * 64 + 52 + 30 + 30 : 2 * 64 + 52 + 30);
}

// The captions differ even in letter case between pages, and the comparison is exact. Name becomes
// part of the test name, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Items, Pages,
    testing::Values(TPageCase{"ponta", [](auto& S) { S.pontaClick(); }, 119, "Horário de Ponta",
                              "Hora da Partida", "Fim do Horário de Ponta", "hpd",
                              "Dias de Atuação", "Rede assume se GMG falhar."},
                    TPageCase{"periodica", [](auto& S) { S.periodicaClick(); }, 123,
                              "Partidas Periódicas", "Hora da partida", "Hora da parada", "ppd",
                              "Dias de atuação", "Assumir a carga."},
                    TPageCase{"servico", [](auto& S) { S.servicoClick(); }, 127,
                              "Horário de Serviço do Gerador", "Início do Horário de Serviço",
                              "Fim do Horário de Serviço", "hpd", "Dias de atuação", nullptr}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Schedules, TheTimeFieldsStepHoursAndMinutesRoundTheClock) {
  struct {
    const char* Zone;
    std::uint16_t Start;  // words 119 and 120
    int Delta;            // two notches of this sign
    std::int32_t Word;
    std::uint16_t After;
    const char* Text;
  } const Cases[] = {
      {"Layout86", 1080, 1, 119, 1140, "19:00"},  // 18:00 + one hour
      {"Layout86", 10, -1, 119, 1390, "23:10"},  {"Layout85", 0, -1, 119, 1439, "23:59"},
      {"Layout85", 1439, 1, 119, 0, "00:00"},    {"Layout87", 1410, 1, 120, 30, "00:30"},
      {"Layout88", 1260, 1, 120, 1261, "21:01"},
  };
  for (const auto& C : Cases) {
    // Both words get the same start value, so the last check can compare the untouched field with
    // Start too.
    Form->Image.Parametro[119] = Form->Image.Parametro[120] = C.Start;
    S().pontaClick();
    // The notch counter outlives a page change; a count left over would turn the first notch into
    // a step.
    Form->Rows.whil = 0;
    Zone(C.Zone, C.Delta);
    EXPECT_EQ(Form->Image.Parametro[C.Word], C.Start) << C.Zone << ": one notch is not a step";
    Zone(C.Zone, C.Delta);
    EXPECT_EQ(Form->Image.Parametro[C.Word], C.After) << C.Zone;
    EXPECT_EQ((*this)[C.Word == 119 ? "hinicio" : "Hfim"].Text, C.Text) << C.Zone;
    EXPECT_EQ(Form->Image.Parametro[C.Word == 119 ? 120 : 119], C.Start) << "the other field";
  }
}

TEST_F(Schedules, DaysAndOptionBitAreStoredRelativeToThePage) {
  auto& P = Form->Image.Parametro;
  // Bit 0 is clear, so the box starts unchecked; ticking it must keep bits 1 and 2, giving 7.
  P[122] = 0x0006;
  P[126] = 0x8001;
  S().pontaClick();
  EXPECT_FALSE((*this)["hpfail"].Checked);
  S().hpfailClick(true);
  EXPECT_EQ(P[122], 0x0007);
  S().hpdiasChange(3);
  EXPECT_EQ(P[121], 3);

  S().periodicaClick();
  S().ppdiasChange(8);
  EXPECT_EQ(P[125], 8) << "Segunda,Quarta e Sexta";
  EXPECT_EQ((*this)["ppdias"].Items[8], "Segunda,Quarta e Sexta");
  S().ppdiasChange(11);  // not in the list
  EXPECT_EQ(P[125], 8);
  S().hpfailClick(false);
  EXPECT_EQ(P[126], 0x8000) << "only bit 0 is the page's";

  P[129] = 7;  // beyond day set 1
  S().servicoClick();
  EXPECT_EQ((*this)["hpdias"].ItemIndex, -1);
  // Read after the page is open, so the comparison covers the check box event alone.
  const std::uint16_t Unrelated = P[130];
  S().hpfailClick(true);  // the service page has no option word
  EXPECT_EQ(P[130], Unrelated);
}

TEST_F(Schedules, ClickingATimeFieldImposesTheDayAgainAndWatchesTheKeys) {
  auto& I = Form->Image;
  S().periodicaClick();
  EXPECT_FALSE(Form->Timers.timeStr.Enabled());
  // Spoiled after opening, because opening the page sets these limits itself.
  I.maxVal[123] = 50;
  I.minVal[124] = 70;
  S().hinicioClick();
  EXPECT_EQ(I.maxVal[123], 1439);
  EXPECT_EQ(I.minVal[124], 70) << "the end field is its own click";
  EXPECT_TRUE(Form->Timers.timeStr.Enabled());
  S().HfimClick();
  EXPECT_EQ(I.minVal[124], 0);
}
