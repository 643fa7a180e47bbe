// One description of every parameter word: how each display kind, code word and bit word
// reads, that every word the pages show has its page, and that a value row reads exactly as
// its page shows it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "editor/page_layout.h"
#include "editor/word_description.h"
#include "params_fixture.h"

using namespace paramstest;
using editor::DescribeWord;
using editor::ShownLimits;
using editor::ShownValue;
using editor::TWordDescription;

namespace {

class Described : public testing::Test {
 protected:
  params::TParameterImage::THold Hold{};
  params::TParameterImage Image{Hold};
};

struct TShownCase {
  int Word;
  std::uint16_t Raw;
  const char* Shown;
};

TEST_F(Described, EveryDisplayKindCodeAndBitWordReadsAsItsPageShowsIt) {
  Hold[15] = 2;  // engine types 0..2
  Image.StringMot[1] = "Cummins";
  Hold[13] = 4;
  Image.StringEA[4] = "Baixo Nível de Água";
  const TShownCase Cases[] = {
      {1, 220, "220 V"},             // volts
      {2, 90, "01:30"},              // seconds as mm:ss
      {2, 6000, "100:00"},           // the minutes grow beyond two digits
      {21, 630, "63,0 Hz"},          // tenths, with the window's comma
      {69, 25, "2,5 Bar"},           // tenths of a bar
      {26, 40, "200 A"},             // five times the word
      {114, 100, "500/5A"},          // a CT ratio
      {87, 30, "150 kVA"},           // rated power
      {73, 19, "95%"},               // fuel level, five times
      {81, 400, "2000 Rpm"},         // speed, five times
      {84, 50, "500 Hs"},            // maintenance hours, ten times
      {63, 40, "40ºC"},              // degrees as the page writes them
      {119, 615, "10:15"},           // a time of day
      {31, 3, "3"},                  // a count without unit
      {7, 0, "Contator Magnético"},  // a code
      {7, 2, "Disjuntor pulsoOn/Relé de mínima"},
      {7, 3, "3 (?)"},                 // not one of its codes
      {54, 2, "Parar Imediadamente"},  // the page's own spelling
      {125, 10, "Diariamente"},
      {29, 1, "Cummins"},              // an engine name the controller sent
      {29, 3, "3 (?)"},                // beyond the names it sent
      {36, 4, "Baixo Nível de Água"},  // an input function
      {78, 3, "Sim"},                  // a check box over the whole word
      {78, 0, "Não"},
      {122, 1, "Sim"},  // one bit behind a check box
      {122, 0, "Não"},
      {122, 0x8001, "Rede assume se GMG falhar.; bit 15"},  // other bits stay, and show
      {134, 0, "—"},
      {134, 5, "Parar por \"Perda de Sinal do PickUp\"; Parar por \"Erro Sensor de Temperatura\""},
      {130, 9, "0x0009"},  // event selection, no page of the editor
      {62, 7, "7"},        // not interpreted
  };
  for (const TShownCase& C : Cases) {
    EXPECT_EQ(ShownValue(DescribeWord(C.Word), C.Raw, Image), C.Shown) << "word " << C.Word;
  }
  EXPECT_EQ(ShownValue(DescribeWord(21), 630, Image, '.'), "63.0 Hz") << "the command line's point";
}

TEST_F(Described, LimitsReadAsTheRowLabelsAndSchedulesRunRoundTheClock) {
  Image.minVal[1] = 180;
  Image.maxVal[1] = 240;
  Image.minVal[18] = 450;
  Image.maxVal[18] = 550;
  Image.minVal[26] = 2;
  Image.maxVal[26] = 200;
  Image.minVal[119] = 5;  // whatever the file says, the page offers the whole day
  Image.maxVal[119] = 6;
  EXPECT_EQ(ShownLimits(DescribeWord(1), Image), "180 … 240");
  EXPECT_EQ(ShownLimits(DescribeWord(18), Image), "45,0 … 55,0");
  // The command line keeps its point.
  EXPECT_EQ(ShownLimits(DescribeWord(18), Image, '.'), "45.0 … 55.0");
  EXPECT_EQ(ShownLimits(DescribeWord(26), Image), "10 … 1000");
  EXPECT_EQ(ShownLimits(DescribeWord(119), Image), "00:00 … 23:59");
  EXPECT_EQ(ShownLimits(DescribeWord(7), Image), "");
}

TEST_F(Described, PagesAndCaptionsComeFromThePages) {
  struct TPlace {
    int Word;
    const char* Item;
    const char* Page;
    const char* Caption;
  };
  const TPlace Places[] = {
      {1, "TreeMinrede", "Parâmetros da Rede", "Tensão Mínima"},
      {26, "maxLoad", "Proteção por Sobrecarga", "Carga Máxima"},
      {25, "tcCarga", "TCs da Carga", "Relação de TC"},
      {7, "TreeCrd", "Chave de Carga da Rede", "Tipo de Chaveamento"},
      {82, "TreeRpm", "Velocidade do Motor (Rpm)", "Velocidade de Corte do Arranque\""},
      {71, "TreePres", "Pressão do Óleo", "Ação \"Baixa Pressão do Óleo\""},
      {40, "TreeEa2", "Entradas Auxiliares", "Lógica da Entrada 2"},
      {57, "TreeSa3", "Saídas Auxiliares", "Saída Auxiliar 3"},
      {92, "TreeAn2", "Entrada Analógica 2", "Entrada Analógica 2"},
      {126, "periodica", "Partidas Periódicas", "Assumir a carga."},
      {84, "manut1", "Manutenção Periódica", "Intervalo em Horas"},
      {62, "", "", "not interpreted by the suite"},
  };
  for (const TPlace& P : Places) {
    const TWordDescription& D = DescribeWord(P.Word);
    EXPECT_EQ(D.Item, P.Item) << "word " << P.Word;
    EXPECT_EQ(D.Page, P.Page) << "word " << P.Word;
    EXPECT_EQ(D.Caption, P.Caption) << "word " << P.Word;
  }
  EXPECT_THROW(DescribeWord(141), std::out_of_range);
  EXPECT_THROW(DescribeWord(0), std::out_of_range);
}

TEST_F(Described, EveryWordOnceInTreeOrderThePagedWordsFirstTheUninterpretedLast) {
  const auto& All = editor::WordDescriptions();
  std::set<int> Seen;
  for (const TWordDescription& D : All) EXPECT_TRUE(Seen.insert(D.Word).second) << D.Word;
  EXPECT_EQ(Seen.size(), 140u);
  EXPECT_EQ(All.front().Word, 1);

  // Pages appear in the tree's order and each page's words together.
  std::map<std::string, std::size_t> Rank;
  const auto Items = editor::EditorTreeItems();
  for (std::size_t N = 0; N < Items.size(); ++N) Rank[Items[N].Name] = N;
  std::size_t Last = 0;
  std::set<std::string> Closed;
  std::string Page;
  int Stage = 0;  // 0 paged, 1 unpaged, 2 uninterpreted
  for (const TWordDescription& D : All) {
    const int Now = !D.Item.empty() ? 0 : D.Interpreted ? 1 : 2;
    EXPECT_GE(Now, Stage) << "word " << D.Word;
    Stage = Now;
    if (D.Item.empty() || D.Item == Page) continue;
    EXPECT_FALSE(Closed.count(D.Item)) << D.Item << " appears twice";
    Closed.insert(Page);
    Page = D.Item;
    const std::size_t R = Rank.count(D.Item) ? Rank[D.Item] : Items.size();
    EXPECT_GE(R, Last) << D.Item;
    Last = R;
  }
}

TEST_F(Described, EveryWordTheWordTableGivesAnEditorPageIsOnOne) {
  const unsigned EditorPages = params::pgParameters | params::pgAuxiliary | params::pgAnalogInputs |
                               params::pgSchedules | params::pgProtections;
  for (const params::TWordInfo& I : params::WordTable()) {
    if (!(I.Pages & EditorPages)) continue;
    EXPECT_FALSE(DescribeWord(I.Word).Item.empty()) << "word " << I.Word << " has no page";
  }
}

// The description against the pages themselves: every value row, opened on its page, shows
// in its field what the description says it shows.
class DescribedAgainstPages : public ParamsFixture {};

TEST_F(DescribedAgainstPages, EveryValueRowShowsWhatTheDescriptionSays) {
  auto& F = *Form;
  auto& P = F.ParamPages;
  auto& R = F.ProtPages;
  std::map<std::string, std::function<void()>> Open = {
      {"TreeMinrede", [&] { P.TreeMinredeClick(); }},
      {"TreeMaxrede", [&] { P.TreeMaxredeClick(); }},
      {"TreeCrd", [&] { P.TreeCrdClick(); }},
      {"TreeMinGen", [&] { P.TreeMinGenClick(); }},
      {"TreeMaxGen", [&] { P.TreeMaxGenClick(); }},
      {"TreeMinFreq", [&] { P.TreeMinFreqClick(); }},
      {"TreeMaxFreq", [&] { P.TreeMaxFreqClick(); }},
      {"TreeCgr", [&] { P.TreeCgrClick(); }},
      {"delayProtec", [&] { P.delayProtecClick(); }},
      {"potNom", [&] { P.potNomClick(); }},
      {"maxLoad", [&] { P.maxLoadClick(); }},
      {"tcCarga", [&] { P.tcCargaClick(); }},
      {"TcRede", [&] { P.TcRedeClick(); }},
      {"tcGerador", [&] { P.tcGeradorClick(); }},
      {"TreeFunc", [&] { P.TreeFuncClick(); }},
      {"TreeTemp", [&] { R.TreeTempClick(); }},
      {"TreePres", [&] { R.TreePresClick(); }},
      {"TreeFuel", [&] { R.TreeFuelClick(); }},
      {"TreeRpm", [&] { R.TreeRpmClick(); }},
      {"ponta", [&] { F.Schedules.pontaClick(); }},
      {"periodica", [&] { F.Schedules.periodicaClick(); }},
      {"servico", [&] { F.Schedules.servicoClick(); }},
      {"manut1", [&] { F.Maintenance.manut1Click(); }},
  };
  for (int K = 1; K <= 6; ++K)
    Open["TreeEa" + std::to_string(K)] = [&F, K] { F.AuxPages.TreeEaClick(K); };
  for (int W = 1; W <= 140; ++W) {
    F.Image.Parametro[W] = static_cast<std::uint16_t>(37 + 3 * W);
    F.Image.minVal[W] = 0;
    F.Image.maxVal[W] = 5000;
  }
  int Rows = 0;
  for (const TWordDescription& D : editor::WordDescriptions()) {
    if (D.Show != TWordDescription::TShow::Row) continue;
    ASSERT_TRUE(Open.count(D.Item)) << D.Item;
    Open[D.Item]();
    bool Found = false;
    for (int Row = editor::RowA; Row < editor::RowCount; ++Row) {
      const editor::TValueRow& V = F.Rows.Row(static_cast<editor::TRow>(Row));
      if (V.base != D.Word) continue;
      Found = true;
      EXPECT_EQ(F.Model[V.txt].Text, ShownValue(D, F.Image))
          << "word " << D.Word << " on " << D.Item;
    }
    EXPECT_TRUE(Found) << "no row of " << D.Item << " shows word " << D.Word;
    ++Rows;
  }
  EXPECT_GT(Rows, 40);
}

}  // namespace
