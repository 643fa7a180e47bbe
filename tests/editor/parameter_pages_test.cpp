// The parameter tree shaped by the capability words, and the pages its items open: what each
// page shows from the image and what its controls write back into it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "params_fixture.h"

using namespace paramstest;
using editor::TParameterPages;

namespace {

using TOpen = void (TParameterPages::*)();
using TAct = std::function<void(TParameterPages&)>;

// One parameter word in the order number, value, lower limit, upper limit: {1, 220, 180, 240} puts
// 220 into word 1 between 180 and 240. The page cases are lists of these, and Put or Give brings
// them into the image.
struct TWord {
  int Word;
  std::uint16_t Value, Lo, Hi;
};

// The items that come and go with the capability words.
const std::vector<std::string> Optional = {
    "rede",    "TreeTipo",  "tcCarga", "TcRede",     "tcGerador", "TreeCgr",  "TreeEa2",
    "TreeEa3", "TreeEa4",   "TreeEa5", "TreeEa6",    "TreeSa2",   "TreeSa3",  "TreeSa4",
    "TreeSa5", "TreeSa6",   "TreeAn1", "analogicas", "TreeAn2",   "TreeAn3",  "saidasAnalogicas",
    "ponta",   "periodica", "servico", "Feriados",   "Sentra",    "TVRedund", "manut"};

// The window's core before any download; the pages read and write its image directly.
class Pages : public ParamsFixture {
 protected:
  // The file buttons as the curve page leaves them.
  Pages() { Form->ToolBar.showDialog(false); }

  TParameterPages& P() { return Form->ParamPages; }
  app::TControl& M(const std::string& Name) { return Form->Model[Name]; }

  // Writes value and limits with no check of one against the other, so a case can hold a value
  // outside its range, as MainsMaximumVoltage does with 270 above 260.
  void Put(const TWord& W) {
    Form->Image.Parametro[W.Word] = W.Value;
    Form->Image.minVal[W.Word] = W.Lo;
    Form->Image.maxVal[W.Word] = W.Hi;
  }
  // The words as the image gets them: those the controller reports limits for (1..105)
  // straight in, the others the only way they ever get limits, from an opened parameter file.
  void Give(const std::vector<TWord>& Words) {
    // The three sections grow side by side and are joined at the end, because a key belongs to the
    // section header it stands under. One string filled word by word would mix them.
    std::string Lower = "[MinPar]\n", Upper = "[MaxPar]\n", Values = "[Parametros]\n";
    bool File = false;
    for (const TWord& W : Words) {
      if (W.Word <= params::TParameterImage::LastLimitRead) continue;
      const std::string K = std::to_string(W.Word);
      Lower += "minVal" + K + "=" + std::to_string(W.Lo) + "\n";
      Upper += "maxVal" + K + "=" + std::to_string(W.Hi) + "\n";
      Values += "par" + K + "=" + std::to_string(W.Value) + "\n";
      File = true;
    }
    // The file goes in first and the direct words after it, so nothing that loading does to the
    // image can undo them. Without a word past the limit nothing is loaded at all.
    if (File) Form->Files.LoadSettings(params::TIniFile::Parse(Lower + Upper + Values));
    for (const TWord& W : Words) {
      if (W.Word <= params::TParameterImage::LastLimitRead) Put(W);
    }
  }
  // Shapes the tree as a controller with these capability words would.
  void Capabilities(std::uint16_t A, std::uint16_t B, std::uint16_t C = 0) {
    // Words 17, 18 and 19 of Hold carry the bits that the cases call A, B and C. They have to be
    // in place before showPar, which shapes the tree from them.
    Form->Image.Hold[17] = A;
    Form->Image.Hold[18] = B;
    Form->Image.Hold[19] = C;
    Form->PageArea.showPar();
  }
  void Check(const std::vector<const char*>& Group, int Index) {
    // Writes every button of the group, the others to unchecked, so no earlier choice stays
    // behind. An index of -1 matches no button and leaves the whole group unchecked.
    for (std::size_t K = 0; K < Group.size(); ++K) M(Group[K]).Checked = (int(K) == Index);
  }
  // The button of the group that is checked, -1 for none, -2 for more than one.
  int Checked(const std::vector<const char*>& Group) {
    int Found = -1;
    for (std::size_t K = 0; K < Group.size(); ++K) {
      if (!M(Group[K]).Checked) continue;
      // The first checked button gives its place in the list. A second one turns the result to -2,
      // and further ones keep it there, so a group with two choices cannot pass for a good one.
      Found = Found == -1 ? int(K) : -2;
    }
    return Found;
  }
  // Looks at the items in Optional and no others. The result is a set, so a case can be compared
  // with it whatever order its items are written in.
  std::set<std::string> VisibleOptional() {
    std::set<std::string> Shown;
    for (const auto& I : Optional)
      if (M(I).Visible) Shown.insert(I);
    return Shown;
  }
  // Looks for the control among the value fields first and then among the tracks, and sends Times
  // single events of Delta instead of one large one, because notches are counted one by one. A
  // name found in neither list throws, so a misspelled control fails the test instead of quietly
  // turning nothing.
  void Turn(const char* Control, int Delta, int Times = 1) {
    for (const auto& C : editor::WheelControls()) {
      if (std::string(C.Name) != Control) continue;
      for (int N = 0; N < Times; ++N) editor::Wheel(Form->Rows, C, Delta);
      return;
    }
    for (const auto& C : editor::TrackControls()) {
      if (std::string(C.Name) != Control) continue;
      for (int N = 0; N < Times; ++N) editor::Wheel(Form->Rows, C, Delta);
      return;
    }
    throw std::invalid_argument(Control);
  }
  // Only tracks can be clicked here; a value field's name throws like an unknown one.
  void ClickTrack(const char* Control, float MouseX) {
    for (const auto& C : editor::TrackControls()) {
      if (std::string(C.Name) != Control) continue;
      // The click itself carries no position, so the mouse has to be moved there first. 307 is the
      // full width of a track: MouseX 0 is its left end and 307 its right end.
      Form->Rows.MouseMove(MouseX);
      editor::Click(Form->Rows, C, 307);
      return;
    }
    throw std::invalid_argument(Control);
  }
};

// Check and Checked speak of places in these lists, not of stored codes. The two can differ: the
// codes 1 and 2 of the actions are the places 0 and 1.
const std::vector<const char*> Actions = {"Action1", "Action2"};
const std::vector<const char*> Feedback = {"rbFB0", "rbFB1", "rbFB2"};
const std::vector<const char*> SwitchType = {"rbCH0", "rbCH1", "rbCH2"};
const std::vector<const char*> Idle = {"rbML0", "rbML1", "rbML2", "rbML3"};
// One pair of buttons serves two pages with different codes. Phase supervision stores 0 and 1 in
// word 24, the water level stores 1 and 2 in word 54.
const std::vector<const char*> TwoChoices = {"rbSF0", "RbSF1"};
// The place in this list equals the engine code, 0 to 10.
const std::vector<const char*> Engines = {"rbM0", "rbM1", "rbM2", "rbM3", "rbM4", "rbM5",
                                          "rbM6", "rbM7", "rbM8", "rbM9", "rbM10"};

// Tree ------------------------------------------------------------------------------------

struct TTreeCase {
  // The three capability words as they go into Hold 17, 18 and 19. Items is the exact set of
  // optional items expected, so an item too many fails the case just as a missing one does.
  std::uint16_t A, B, C;
  bool Manut;
  std::set<std::string> Items;
};
// Test names show the capability words, not a dump of the case's bytes.
std::string CaseName(const TTreeCase& C) {
  char B[40];
  // Four hex digits for each word give cases with different bits different names, which GoogleTest
  // needs, as it refuses two parameters of the same name. The longest name, with _Manut, has 23
  // characters and fits the buffer.
  std::snprintf(B, sizeof B, "A%04X_B%04X_C%04X%s", C.A, C.B, C.C, C.Manut ? "_Manut" : "");
  return B;
}
void PrintTo(const TTreeCase& C, std::ostream* Os) {
  *Os << CaseName(C);
}

class Tree : public Pages, public testing::WithParamInterface<TTreeCase> {};

}  // namespace

// Every item follows its own bit, and is hidden again by a controller without it.
TEST_P(Tree, ShowsTheItemsOfTheCapabilityBits) {
  const auto& C = GetParam();
  Form->Ident.showmanut = true;
  // The tree is shaped twice on the same form. Everything is shown first, and the check below
  // proves it, so the second call has to hide what its bits do not grant and cannot find it hidden
  // already.
  Capabilities(0xFFFF, 0xFFFF, 0xFFFF);
  ASSERT_EQ(VisibleOptional().size(), Optional.size());

  // manut hangs on this flag and on no capability bit, so it is set beside the words. The case
  // with all words 0 and the flag on shows manut alone.
  Form->Ident.showmanut = C.Manut;
  Capabilities(C.A, C.B, C.C);
  EXPECT_EQ(VisibleOptional(), C.Items);
  // These items are not in Optional and are expected in each case, also with all three words 0.
  for (const char* Item : {"TreeMinrede", "TreeMaxrede", "TreeCrd", "TreeMinGen", "TreeMaxGen",
                           "TreeMinFreq", "TreeMaxFreq", "delayProtec", "potNom", "TreeSupervAC",
                           "maxLoad", "TreeFunc", "TreeWater", "TreeEa1", "TreeSa1"})
    EXPECT_TRUE(M(Item).Visible) << Item << " is always there";
  EXPECT_TRUE(M("TreeView1").Visible);
  EXPECT_TRUE(M("modulo").Expanded);
  EXPECT_TRUE(M("Image1").Enabled) << "the download side is given back";
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Bits, Tree,
    testing::Values(
        TTreeCase{0x0001, 0, 0, false, {"rede"}},
        TTreeCase{0, 0, 0, false, {}},
        TTreeCase{0, 0, 0, true, {"manut"}},
        // Feedback contacts, switch type and the spare bits shape no item.
        TTreeCase{1u << 1 | 1u << 3 | 1u << 4, 1u << 15 | 0x001F, 0xFFFC, false, {}},
        TTreeCase{1u << 2, 0, 0, false, {"TreeCgr"}},
        TTreeCase{1u << 5, 0, 0, false, {"tcCarga"}},
        TTreeCase{1u << 6, 0, 0, false, {"TreeEa2"}},
        TTreeCase{1u << 7, 0, 0, false, {"TreeEa3"}},
        TTreeCase{1u << 8, 0, 0, false, {"TreeEa4"}},
        TTreeCase{1u << 9, 0, 0, false, {"TreeEa5"}},
        TTreeCase{1u << 10, 0, 0, false, {"TreeEa6"}},
        TTreeCase{1u << 11, 0, 0, false, {"TreeSa2"}},
        TTreeCase{1u << 12, 0, 0, false, {"TreeSa3"}},
        TTreeCase{1u << 13, 0, 0, false, {"TreeSa4"}},
        TTreeCase{1u << 14, 0, 0, false, {"TreeSa5"}},
        TTreeCase{1u << 15, 0, 0, false, {"TreeSa6"}},
        TTreeCase{0, 1u << 5, 0, false, {"TcRede", "tcGerador"}},
        TTreeCase{0, 1u << 6, 0, false, {"TreeTipo"}},
        TTreeCase{0, 1u << 7, 0, false, {"ponta"}},
        TTreeCase{0, 1u << 8, 0, false, {"periodica"}},
        TTreeCase{0, 1u << 9, 0, false, {"servico"}},
        TTreeCase{0, 1u << 10, 0, false, {"TreeAn1", "analogicas"}},
        TTreeCase{0, 1u << 11, 0, false, {"TreeAn2"}},
        TTreeCase{0, 1u << 12, 0, false, {"TreeAn3"}},
        TTreeCase{0, 1u << 13, 0, false, {"saidasAnalogicas"}},
        TTreeCase{0, 1u << 14, 0, false, {"Feriados"}},
        TTreeCase{0, 0, 1u << 0, false, {"Sentra"}},
        TTreeCase{0, 0, 1u << 1, false, {"TVRedund"}}),
    [](const auto& Info) { return CaseName(Info.param); });
// clang-format on

namespace {
// A second capability word and the requests it should cause while the tree is shaped.
struct THolidayCase {
  std::uint16_t B;
  std::vector<std::string> Requests;
};
std::string CaseName(const THolidayCase& C) {
  return C.B ? "WithHolidays" : "WithoutHolidays";
}
void PrintTo(const THolidayCase& C, std::ostream* Os) {
  *Os << CaseName(C);
}
class HolidayRead : public Pages, public testing::WithParamInterface<THolidayCase> {};
}  // namespace

// The holiday table is asked for when the tree is shaped, so that its page has it to show.
TEST_P(HolidayRead, IsAskedOnceByAControllerWithAHolidayTable) {
  SetHold(17, 0x0001);
  // The words are set before Connect here, while Capabilities writes them straight into the image.
  // This test needs a connected controller, because it looks at the requests that reach it.
  SetHold(18, GetParam().B);
  SetHold(19, 0);
  ASSERT_TRUE(Connect());
  Form->Ident.showmanut = false;
  // Taken after Connect, so the requests of the connection itself are not counted among those of
  // showPar.
  const auto From = Controller->QueryCount();
  Form->PageArea.showPar();
  ASSERT_TRUE(Settle());
  EXPECT_EQ(Describe(QueriesFrom(From)), GetParam().Requests);
  // Bit 0 of word 17 is set for both cases, so rede shows in each; the holiday item is added for
  // the case with its bit.
  std::set<std::string> Want = {"rede"};
  if (GetParam().B) Want.insert("Feriados");
  EXPECT_EQ(VisibleOptional(), Want);
}

// Bit 14 of the word brings the Feriados item and exactly one request: function 3, start 14080, 16
// words, which covers the fifteen entries and the options. Without the bit the table must not be
// asked for.
INSTANTIATE_TEST_SUITE_P(Word18, HolidayRead,
                         testing::Values(THolidayCase{0, {}},
                                         THolidayCase{1u << 14, {"3 14080 16"}}),
                         [](const auto& Info) { return CaseName(Info.param); });

// Page builds ------------------------------------------------------------------------------

namespace {

// A page is opened on an image filled with Words, and Base is the number of the word its rows then
// start from. Texts, Bars, Shown and Hidden name just the controls a case wants to pin; an empty
// list checks nothing.
struct TPageCase {
  const char* Name;
  TOpen Open;
  std::vector<TWord> Words;
  int Base;
  const char* Tab;
  std::vector<std::pair<const char*, const char*>> Texts;
  std::vector<std::pair<const char*, double>> Bars;
  std::vector<const char*> Shown, Hidden;
};
// Test names show the case's name, not a dump of its bytes.
void PrintTo(const TPageCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class PageBuild : public Pages, public testing::WithParamInterface<TPageCase> {};

const char* const FileButtons[] = {"fileMngrUpload", "fileMngrOpen", "fileMngrSave"};

}  // namespace

TEST_P(PageBuild, ShowsTheImage) {
  const auto& C = GetParam();
  // Has to come before the page is opened, since the texts and bars checked below are those the
  // opening handler leaves.
  Give(C.Words);
  // Left over from a protection page and a curve page.
  M("senseA").Visible = true;
  M("curva").Visible = false;
  M("curva").X = 40;
  // Switched on so that the page has to stop it. If it were left off, the last check of this test
  // could pass with a page that never touches it.
  Form->Timers.timeStr.SetEnabled(true);
  (P().*C.Open)();

  EXPECT_EQ(Form->Rows.Base, C.Base);
  EXPECT_EQ(M("tabcontrol2").ActivePage, C.Tab);
  for (const auto& [Name, Text] : C.Texts) EXPECT_EQ(M(Name).Text, Text) << Name;
  // The widths are fractions of 307 such as 307 * 40 / 60, so they are compared with a small
  // tolerance and not for equality.
  for (const auto& [Name, Width] : C.Bars) EXPECT_NEAR(M(Name).Width, Width, 0.01) << Name;
  for (const char* Name : C.Shown) EXPECT_TRUE(M(Name).Visible) << Name;
  for (const char* Name : C.Hidden) EXPECT_FALSE(M(Name).Visible) << Name;
  // Hidden by the curve page before, the file buttons follow the rule for the page now, as
  // the window brings them after every event.
  Form->ToolBar.FollowFileRule();
  for (const char* B : FileButtons) EXPECT_TRUE(M(B).Visible) << B;
  EXPECT_FALSE(M("senseA").Visible) << "the page area is reset first";
  EXPECT_TRUE(M("curva").Visible);
  EXPECT_EQ(M("curva").X, 0);
  EXPECT_FALSE(Form->Timers.timeStr.Enabled());
}

// A bar is 307 * (value - lower) / (upper - lower): 220 V in 180..240 fills 40 / 60. The part is
// not cut off, so 270 in 200..260 gives 70 / 60, longer than the track. Times are words in
// seconds: 75 reads 01:15. Frequencies are tenths: 550 reads 55,0 Hz. Load, rated power and CT
// ratios count in fives: 40 reads 200 A, 30 reads 150 kVA and 100 reads 500/5A. Words 114 and 115
// get their limits through a file, as Give arranges.
INSTANTIATE_TEST_SUITE_P(
    Items, PageBuild,
    testing::Values(
        TPageCase{"MainsMinimumVoltage",
                  &TParameterPages::TreeMinredeClick,
                  {{1, 220, 180, 240}, {2, 30, 0, 600}},
                  1,
                  "vhzTab",
                  {{"parVname", "Parâmetros da Rede"},
                   {"VPar", "220 V"},
                   {"minVA", "180"},
                   {"MaxVA", "240"},
                   {"CenterVA", "Tensão Mínima"},
                   {"vdelayPar", "00:30"},
                   {"minTA", "00:00"},
                   {"maxTA", "10:00"},
                   {"CenterTA", "Tempo SubTensão"}},
                  {{"on5A", 307.0 * 40 / 60}, {"on5B", 307.0 * 30 / 600}},
                  {"Layout53", "Layout54"},
                  {"Layout58"}},
        // A word above its limits is shown as it is.
        TPageCase{"MainsMaximumVoltage",
                  &TParameterPages::TreeMaxredeClick,
                  {{3, 270, 200, 260}, {4, 5, 1, 60}},
                  3,
                  "vhzTab",
                  {{"VPar", "270 V"},
                   {"minVA", "200"},
                   {"MaxVA", "260"},
                   {"CenterVA", "Tensão Máxima"},
                   {"vdelayPar", "00:05"},
                   {"minTA", "00:01"},
                   {"maxTA", "01:00"},
                   {"CenterTA", "Tempo SobreTensão"}},
                  {{"on5A", 307.0 * 70 / 60}},
                  {"Layout53", "Layout54"},
                  {"Layout58"}},
        TPageCase{"GeneratorMinimumVoltage",
                  &TParameterPages::TreeMinGenClick,
                  {{9, 190, 150, 210}, {10, 75, 0, 120}},
                  9,
                  "vhzTab",
                  {{"parVname", "Parâmetros do Gerador"},
                   {"VPar", "190 V"},
                   {"CenterVA", "Tensão Mínima"},
                   {"vdelayPar", "01:15"},
                   {"maxTA", "02:00"},
                   {"CenterTA", "Tempo SubTensão"},
                   {"centerAct", "Ação SubTensão"}},
                  {},
                  {"Layout53", "Layout54", "Layout58"},
                  {}},
        TPageCase{"GeneratorMaximumVoltage",
                  &TParameterPages::TreeMaxGenClick,
                  {{12, 250, 220, 280}},
                  12,
                  "vhzTab",
                  {{"parVname", "Parâmetros do Gerador"},
                   {"VPar", "250 V"},
                   {"CenterVA", "Tensão Máxima"},
                   {"CenterTA", "Tempo SobreTensão"},
                   {"centerAct", "Ação SobreTensão"}},
                  {},
                  {"Layout58"},
                  {}},
        TPageCase{"MinimumFrequency",
                  &TParameterPages::TreeMinFreqClick,
                  {{18, 550, 450, 600}},
                  18,
                  "vhzTab",
                  {{"VPar", "55,0 Hz"},
                   {"minVA", "45,0"},
                   {"MaxVA", "60,0"},
                   {"CenterVA", "Frequência Mínima"},
                   {"CenterTA", "Tempo SubFrequência"},
                   {"centerAct", "Ação SubFrequência"}},
                  {},
                  {"Layout58"},
                  {}},
        TPageCase{"MaximumFrequency",
                  &TParameterPages::TreeMaxFreqClick,
                  {{21, 630, 550, 700}},
                  21,
                  "vhzTab",
                  {{"parVname", "Parâmetros do Gerador"},
                   {"VPar", "63,0 Hz"},
                   {"minVA", "55,0"},
                   {"MaxVA", "70,0"},
                   {"CenterVA", "Frequência Máxima"},
                   {"CenterTA", "Tempo SobreFrequência"},
                   {"centerAct", "Ação SobreFrequência"}},
                  {{"on5A", 307.0 * 80 / 150}},
                  {"Layout58"},
                  {}},
        TPageCase{"MaximumLoad",
                  &TParameterPages::maxLoadClick,
                  {{26, 40, 10, 60}, {27, 90, 0, 600}},
                  26,
                  "vhzTab",
                  {{"parVname", "Proteção por Sobrecarga"},
                   {"VPar", "200 A"},
                   {"minVA", "50"},
                   {"MaxVA", "300"},
                   {"CenterVA", "Carga Máxima"},
                   {"vdelayPar", "01:30"},
                   {"CenterTA", "Tempo SobreCarga"},
                   {"centerAct", "Ação SobreCarga"}},
                  {{"on5A", 307.0 * 30 / 50}},
                  {"Layout53", "Layout54", "Layout58"},
                  {}},
        TPageCase{"MainsSwitch",
                  &TParameterPages::TreeCrdClick,
                  {{5, 120, 0, 600}, {8, 45, 10, 300}},
                  5,
                  "CRDCGR",
                  {{"Edit31", "Chave de Carga da Rede"},
                   {"delayLR", "02:00"},
                   {"minLR", "00:00"},
                   {"maxLR", "10:00"},
                   {"crdPar0", "Tempo de Estabilização da Rede"},
                   {"transfer", "00:45"},
                   {"minTransfer", "00:10"},
                   {"maxTransfer", "05:00"},
                   {"crdPar2", "Retransferência GMG >>> Rede"}},
                  {{"on9A", 307.0 * 120 / 600}, {"on9B", 307.0 * 35 / 290}},
                  {"tempoLiga", "tempoTransfer"},
                  {"confirmacao", "tipoCRDCGR"}},
        TPageCase{"GeneratorSwitch",
                  &TParameterPages::TreeCgrClick,
                  {{15, 3, 0, 10}},
                  15,
                  "CRDCGR",
                  {{"Edit31", "Chave de Carga do Gerador"},
                   {"delayLR", "00:03"},
                   {"minLR", "00:00"},
                   {"maxLR", "00:10"},
                   {"crdPar0", "Tempo Liga CGR"}},
                  {{"on9A", 307.0 * 3 / 10}},
                  {"tempoLiga"},
                  {"tempoTransfer", "confirmacao", "tipoCRDCGR"}},
        TPageCase{"ProtectionDelay",
                  &TParameterPages::delayProtecClick,
                  {{86, 15, 5, 60}},
                  86,
                  "CRDCGR",
                  {{"Edit31",
                    "Início da Proteção contra Sub Tensão, Sub Frequência e Baixa Pressão do "
                    "Óleo"},
                   {"delayLR", "00:15"},
                   {"minLR", "00:05"},
                   {"maxLR", "01:00"},
                   {"crdPar0", "Tempo Supervisão"}},
                  {},
                  {"tempoLiga"},
                  {"tempoTransfer", "confirmacao", "tipoCRDCGR"}},
        TPageCase{"RatedPower",
                  &TParameterPages::potNomClick,
                  {{87, 30, 10, 100}},
                  87,
                  "Tb1",
                  {{"Edit27", "Potência Nominal"},
                   {"rtc", "150 kVA"},
                   {"Edit8", "50"},
                   {"Edit9", "500"},
                   {"Edit12", ""}},
                  {{"On1A", 307.0 * 20 / 90}},
                  {},
                  {}},
        TPageCase{"LoadCT",
                  &TParameterPages::tcCargaClick,
                  {{25, 40, 1, 200}},
                  25,
                  "Tb1",
                  {{"Edit27", "TCs da Carga"},
                   {"rtc", "200/5A"},
                   {"Edit8", "5"},
                   {"Edit9", "1000"},
                   {"Edit12", "Relação de TC"}},
                  {},
                  {},
                  {}},
        TPageCase{"MainsCT",
                  &TParameterPages::TcRedeClick,
                  {{114, 100, 10, 200}},
                  114,
                  "Tb1",
                  {{"Edit27", "TC da Rede"},
                   {"rtc", "500/5A"},
                   {"Edit8", "50"},
                   {"Edit9", "1000"},
                   {"Edit12", "Relação de TC"}},
                  {{"On1A", 307.0 * 90 / 190}},
                  {},
                  {}},
        TPageCase{"GeneratorCT",
                  &TParameterPages::tcGeradorClick,
                  {{115, 20, 10, 200}},
                  115,
                  "Tb1",
                  {{"Edit27", "TCs do Gerador"}, {"rtc", "100/5A"}, {"Edit12", "Relação de TC"}},
                  {},
                  {},
                  {}},
        TPageCase{
            "PhaseSupervision",
            &TParameterPages::TreeSupervACClick,
            {},
            24,
            "AC",
            {{"Edit4", "Supervisão das Fases"}, {"rbSF0", "Monofásica"}, {"RbSF1", "Trifásica"}},
            {},
            {},
            {"Layout39"}},
        TPageCase{"WaterLevel",
                  &TParameterPages::TreeWaterClick,
                  {},
                  54,
                  "AC",
                  {{"Edit4", "Proteção contra Baixo Nível de Água"},
                   {"rbSF0", "Resfriar e Parar"},
                   {"RbSF1", "Parar Imediadamente"}},
                  {},
                  {"Layout39"},
                  {}},
        TPageCase{
            "EngineType", &TParameterPages::TreeTipoClick, {}, 29, "TabItem13", {}, {}, {}, {}},
        TPageCase{"EngineOperation",
                  &TParameterPages::TreeFuncClick,
                  {{30, 10, 0, 60},
                   {31, 3, 1, 5},
                   {32, 8, 3, 15},
                   {33, 12, 5, 30},
                   {35, 120, 0, 600},
                   {61, 20, 0, 60}},
                  30,
                  "Funcionamento",
                  {{"L_espera", "Tempo de Espera"},
                   {"funcA", "00:10"},
                   {"funcMinA", "00:00"},
                   {"funcMaxA", "01:00"},
                   {"l_tent", "Tentativas de Partida"},
                   {"funcB", "3"},
                   {"funcMinB", "1"},
                   {"funcMaxB", "5"},
                   {"funcC", "00:08"},
                   {"funcMinC", "00:03"},
                   {"funcD", "00:12"},
                   {"funcMaxD", "00:30"},
                   {"L_RESFR", "Pré-Resfriamento"},
                   {"funcE", "02:00"},
                   {"funcMaxE", "10:00"},
                   {"FuncF", "00:20"},
                   {"funcMaxF", "01:00"}},
                  {{"on12B", 307.0 * 2 / 4}, {"On12F", 307.0 * 20 / 60}},
                  {"L_espera", "l_tent", "l_tpt", "l_int", "L_RESFR", "L_tpr", "L_lenta"},
                  {}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Radio groups -----------------------------------------------------------------------------

namespace {

// Word is preset to Value and the group to Before; then the page is opened and the group must
// stand at After. Before differs from After in all cases but WaterZeroNone, so a page that leaves
// its group alone is noticed.
struct TRadioCase {
  const char* Name;
  TOpen Open;
  int Word;
  std::uint16_t Value;
  // Points at one of the lists at namespace level, which outlive the cases.
  const std::vector<const char*>* Group;
  int Before, After;  // checked button before and after the page is built
};
void PrintTo(const TRadioCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class RadioState : public Pages, public testing::WithParamInterface<TRadioCase> {};

}  // namespace

// A group checks the button of its word's code. A word outside the codes checks none, so no
// choice shows that the controller does not hold, except where one button stands for every
// other value.
TEST_P(RadioState, FollowsTheWord) {
  const auto& C = GetParam();
  // The tree is shaped before the word and the group are preset, so nothing showPar does can
  // disturb them. The bits make the feedback and switch type sections part of the two load switch
  // pages.
  Capabilities(1u << 1 | 1u << 3, 1u << 15);  // both feedback contacts, switch type
  Form->Image.Parametro[C.Word] = C.Value;
  Check(*C.Group, C.Before);
  (P().*C.Open)();
  EXPECT_EQ(Checked(*C.Group), C.After);
}

// Where the codes start at 1, the place is the code less one: water 2 and action 2 check place 1.
// Elsewhere place and code are equal, as with engine 7. Codes without a button uncheck the group,
// such as water 0 and 3, switch type 9 or engine 65535. Two groups have a button for the rest:
// phase supervision shows 7 at place 0, and the idle group shows 9 at place 0.
INSTANTIATE_TEST_SUITE_P(
    Words, RadioState,
    testing::Values(
        TRadioCase{"PhasesThree", &TParameterPages::TreeSupervACClick, 24, 1, &TwoChoices, 0, 1},
        TRadioCase{"PhasesOne", &TParameterPages::TreeSupervACClick, 24, 0, &TwoChoices, 1, 0},
        TRadioCase{"PhasesOther", &TParameterPages::TreeSupervACClick, 24, 7, &TwoChoices, 1, 0},
        TRadioCase{"WaterCool", &TParameterPages::TreeWaterClick, 54, 1, &TwoChoices, 1, 0},
        TRadioCase{"WaterStop", &TParameterPages::TreeWaterClick, 54, 2, &TwoChoices, 0, 1},
        TRadioCase{"WaterZero", &TParameterPages::TreeWaterClick, 54, 0, &TwoChoices, 1, -1},
        TRadioCase{"WaterZeroNone", &TParameterPages::TreeWaterClick, 54, 0, &TwoChoices, -1, -1},
        TRadioCase{"WaterThree", &TParameterPages::TreeWaterClick, 54, 3, &TwoChoices, 0, -1},
        TRadioCase{"ActionCool", &TParameterPages::TreeMinGenClick, 11, 1, &Actions, 1, 0},
        TRadioCase{"ActionStop", &TParameterPages::TreeMaxFreqClick, 23, 2, &Actions, 0, 1},
        TRadioCase{"ActionLoad", &TParameterPages::maxLoadClick, 28, 2, &Actions, 0, 1},
        TRadioCase{"ActionZero", &TParameterPages::TreeMaxGenClick, 14, 0, &Actions, 1, -1},
        TRadioCase{"ActionThree", &TParameterPages::TreeMinFreqClick, 20, 3, &Actions, 0, -1},
        TRadioCase{"MainsFeedbackNO", &TParameterPages::TreeCrdClick, 6, 2, &Feedback, 0, 2},
        TRadioCase{"MainsFeedbackOther", &TParameterPages::TreeCrdClick, 6, 3, &Feedback, 1, -1},
        TRadioCase{"MainsSwitchType", &TParameterPages::TreeCrdClick, 7, 1, &SwitchType, 2, 1},
        TRadioCase{"MainsSwitchOther", &TParameterPages::TreeCrdClick, 7, 9, &SwitchType, 2, -1},
        TRadioCase{"GenFeedbackNC", &TParameterPages::TreeCgrClick, 16, 1, &Feedback, 0, 1},
        TRadioCase{"GenSwitchType", &TParameterPages::TreeCgrClick, 17, 2, &SwitchType, 0, 2},
        TRadioCase{"GenSwitchOther", &TParameterPages::TreeCgrClick, 17, 3, &SwitchType, 1, -1},
        TRadioCase{"EngineSeven", &TParameterPages::TreeTipoClick, 29, 7, &Engines, 0, 7},
        TRadioCase{"EngineTen", &TParameterPages::TreeTipoClick, 29, 10, &Engines, 0, 10},
        TRadioCase{"EngineOther", &TParameterPages::TreeTipoClick, 29, 11, &Engines, 3, -1},
        TRadioCase{"EngineFar", &TParameterPages::TreeTipoClick, 29, 65535, &Engines, 0, -1},
        TRadioCase{"GenFeedbackOther", &TParameterPages::TreeCgrClick, 16, 7, &Feedback, 2, -1},
        TRadioCase{"IdleAtStop", &TParameterPages::TreeFuncClick, 34, 2, &Idle, 0, 2},
        TRadioCase{"IdleBoth", &TParameterPages::TreeFuncClick, 34, 3, &Idle, 0, 3},
        TRadioCase{"IdleOther", &TParameterPages::TreeFuncClick, 34, 9, &Idle, 3, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

namespace {

// Open leads to a page, Click presses one of its buttons, and Value is the code expected in Word.
// Checked is the button's place in Group, which can differ from the code.
struct TClickCase {
  const char* Name;
  TOpen Open;
  // A callable and not a member pointer like Open, because some handlers take the number of the
  // button: rbFBClick, rbCHClick, rbMLClick and rbM0Click.
  TAct Click;
  int Word;
  std::uint16_t Value;
  const std::vector<const char*>* Group;
  int Checked;
};
void PrintTo(const TClickCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class RadioClick : public Pages, public testing::WithParamInterface<TClickCase> {};

}  // namespace

// A click stores its code into its page's word and into no other.
TEST_P(RadioClick, StoresItsCode) {
  const auto& C = GetParam();
  Capabilities(1u << 1 | 1u << 3, 1u << 15);
  // 50 is a code in none of these groups, so each click has to change its word. With zeros, a
  // click that stores 0 could not be told from one that stores nothing.
  for (int W = 1; W <= 140; ++W) Form->Image.Parametro[W] = 50;
  (P().*C.Open)();
  // Copied after the page is open and before the click, so the compare shows the effect of the
  // click alone. The whole array is compared, which also catches a store into a neighbouring word.
  auto Want = Form->Image.Parametro;
  Want[C.Word] = C.Value;
  C.Click(P());
  EXPECT_EQ(Form->Image.Parametro, Want);
  EXPECT_EQ(Checked(*C.Group), C.Checked);
}

// The pages share handlers, and the page opened last decides the word and the code. rbSF0Click
// stores 0 in word 24 on the phase page but 1 in word 54 on the water page. Action2Click stores 2
// in word 23 or 28, and rbCHClick goes to word 7 for the mains and 17 for the generator. A new
// page that uses these handlers needs its own case here.
INSTANTIATE_TEST_SUITE_P(
    Buttons, RadioClick,
    testing::Values(TClickCase{"PhasesOne", &TParameterPages::TreeSupervACClick,
                               [](TParameterPages& P) { P.rbSF0Click(); }, 24, 0, &TwoChoices, 0},
                    TClickCase{"PhasesThree", &TParameterPages::TreeSupervACClick,
                               [](TParameterPages& P) { P.RbSF1Click(); }, 24, 1, &TwoChoices, 1},
                    TClickCase{"WaterCool", &TParameterPages::TreeWaterClick,
                               [](TParameterPages& P) { P.rbSF0Click(); }, 54, 1, &TwoChoices, 0},
                    TClickCase{"WaterStop", &TParameterPages::TreeWaterClick,
                               [](TParameterPages& P) { P.RbSF1Click(); }, 54, 2, &TwoChoices, 1},
                    TClickCase{"UnderVoltageCool", &TParameterPages::TreeMinGenClick,
                               [](TParameterPages& P) { P.Action1Click(); }, 11, 1, &Actions, 0},
                    TClickCase{"OverFrequencyStop", &TParameterPages::TreeMaxFreqClick,
                               [](TParameterPages& P) { P.Action2Click(); }, 23, 2, &Actions, 1},
                    TClickCase{"OverloadStop", &TParameterPages::maxLoadClick,
                               [](TParameterPages& P) { P.Action2Click(); }, 28, 2, &Actions, 1},
                    TClickCase{"MainsFeedbackNone", &TParameterPages::TreeCrdClick,
                               [](TParameterPages& P) { P.rbFBClick(0); }, 6, 0, &Feedback, 0},
                    TClickCase{"MainsBreaker", &TParameterPages::TreeCrdClick,
                               [](TParameterPages& P) { P.rbCHClick(2); }, 7, 2, &SwitchType, 2},
                    TClickCase{"GenFeedbackNC", &TParameterPages::TreeCgrClick,
                               [](TParameterPages& P) { P.rbFBClick(1); }, 16, 1, &Feedback, 1},
                    TClickCase{"GenContactor", &TParameterPages::TreeCgrClick,
                               [](TParameterPages& P) { P.rbCHClick(0); }, 17, 0, &SwitchType, 0},
                    TClickCase{"IdleAtStart", &TParameterPages::TreeFuncClick,
                               [](TParameterPages& P) { P.rbMLClick(1); }, 34, 1, &Idle, 1},
                    TClickCase{"EngineSeven", &TParameterPages::TreeTipoClick,
                               [](TParameterPages& P) { P.rbM0Click(7); }, 29, 7, &Engines, 7}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Sections that follow the capabilities -----------------------------------------------------

namespace {
// The capability words, the page to open, and the captions of the two sections that may appear on
// it.
struct TSwitchCase {
  const char* Name;
  std::uint16_t A, B;
  TOpen Open;
  const char* Confirmation;  // the caption of a shown section, nullptr for a hidden one
  const char* Type;
};
void PrintTo(const TSwitchCase& C, std::ostream* Os) {
  *Os << C.Name;
}
class SwitchSections : public Pages, public testing::WithParamInterface<TSwitchCase> {};
}  // namespace

TEST_P(SwitchSections, FollowTheCapabilities) {
  const auto& C = GetParam();
  Capabilities(C.A, C.B);
  (P().*C.Open)();
  // The section must be shown exactly when the case gives a caption. For a hidden section the
  // caption is not looked at, so it may keep the text of another page.
  EXPECT_EQ(M("confirmacao").Visible, C.Confirmation != nullptr);
  if (C.Confirmation) {
    EXPECT_EQ(M("crdPar3").Text, C.Confirmation);
  }
  EXPECT_EQ(M("tipoCRDCGR").Visible, C.Type != nullptr);
  if (C.Type) {
    EXPECT_EQ(M("crdPar1").Text, C.Type);
  }
}

// Bit 1 of A gives the confirmation to the mains page and bit 3 gives it to the generator page;
// neither bit reaches the other page. Bit 15 of B gives the switch type to both. The protection
// delay is shown on the same tab and must have neither section, even with all bits set.
INSTANTIATE_TEST_SUITE_P(
    Bits, SwitchSections,
    testing::Values(TSwitchCase{"GenFeedbackOnly", 1u << 3, 0, &TParameterPages::TreeCgrClick,
                                "Confirma Status CGR", nullptr},
                    TSwitchCase{"GenFeedbackOnMains", 1u << 3, 0, &TParameterPages::TreeCrdClick,
                                nullptr, nullptr},
                    TSwitchCase{"MainsFeedback", 1u << 1, 0, &TParameterPages::TreeCrdClick,
                                "Confirma Status CRD", nullptr},
                    TSwitchCase{"MainsFeedbackOnGen", 1u << 1, 0, &TParameterPages::TreeCgrClick,
                                nullptr, nullptr},
                    TSwitchCase{"TypeOnMains", 0, 1u << 15, &TParameterPages::TreeCrdClick, nullptr,
                                "Tipo de Chaveamento"},
                    TSwitchCase{"TypeOnGen", 0, 1u << 15, &TParameterPages::TreeCgrClick, nullptr,
                                "Tipo de Chaveamento"},
                    TSwitchCase{"NoneOnDelay", 0xFFFF, 0xFFFF, &TParameterPages::delayProtecClick,
                                nullptr, nullptr}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Editing on the pages -------------------------------------------------------------------------

TEST_F(Pages, MainsCTIsEditedOnItsValueFieldAndTrack) {
  // Word 114 lies past the words whose limits are read from the controller, so Give brings the
  // range 10..200 in through a file.
  Give({{114, 100, 10, 200}});
  P().TcRedeClick();
  // A value field needs two notches for one step: the first is just counted and the word stays at
  // 100, the second takes it to 101.
  Turn("rtc", +1);
  EXPECT_EQ(Form->Image.Parametro[114], 100);
  Turn("rtc", +1);
  EXPECT_EQ(Form->Image.Parametro[114], 101);
  EXPECT_EQ(M("rtc").Text, "505/5A");
  // (101 - 10) of (200 - 10): the bar follows the new word at once, without the page being opened
  // again.
  EXPECT_NEAR(M("On1A").Width, 307.0 * 91 / 190, 0.01);
  // On the track each notch is a full step, so three of them take 101 to 98.
  Turn("Rectangle24", -1, 3);
  EXPECT_EQ(Form->Image.Parametro[114], 98);
  EXPECT_EQ(M("rtc").Text, "490/5A");
  // The right end of the track stands for the upper limit, so the click stores 200 whatever the
  // word held before, and the ratio reads 200 * 5 = 1000.
  ClickTrack("Rectangle24", 307);
  EXPECT_EQ(Form->Image.Parametro[114], 200);
  EXPECT_EQ(M("rtc").Text, "1000/5A");
  EXPECT_NEAR(M("On1A").Width, 307, 0.01);
}

namespace {
// A parameter file, or none, and whether the CT rows can be edited after it.
struct TLimitCase {
  const char* Name;
  const char* File;  // opened after the download; nullptr: none
  bool Editable;
};
void PrintTo(const TLimitCase& C, std::ostream* Os) {
  *Os << C.Name;
}
class CTLimits : public Pages, public testing::WithParamInterface<TLimitCase> {};
}  // namespace

// A download gives words 106..140 no limits: 0..0 there is no range, and a click would make
// the CT ratio 0. Until a parameter file of the controller gives the limits, the row shows the
// value and says why it does not move.
TEST_P(CTLimits, EditOnlyWithLimitsFromAFile) {
  const auto& C = GetParam();
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  if (C.File) Form->Files.LoadSettings(params::TIniFile::Parse(C.File));
  // Read after the file is loaded, because the files bring their own value for word 114, and from
  // here on only the edits below may change it.
  const std::uint16_t Before = Form->Image.Parametro[114];
  P().TcRedeClick();
  const std::string Shown = M("rtc").Text;
  EXPECT_EQ(Shown, std::to_string(Before * 5) + "/5A");
  EXPECT_EQ(M("rtcAviso").Visible, !C.Editable);
  EXPECT_EQ(M("rtcAviso").Text, editor::TValueRows::UnknownLimitsNote);

  // Tries each way into the row: a click at the left end, the wheel on the track, and full steps
  // down and up on the value field. With limits 10..200 the click alone takes 100 to 10 and the
  // notches then move the word by a step or so, so it cannot end at 100 again. Without limits all
  // of them must leave the word alone.
  ClickTrack("Rectangle24", 0);
  Turn("Rectangle24", +1);
  Turn("rtc", -1, 2);
  Turn("rtc", +1, 2);
  if (C.Editable) {
    EXPECT_NE(Form->Image.Parametro[114], Before);
  } else {
    EXPECT_EQ(Form->Image.Parametro[114], Before);
    // The text is checked beside the word, so that the field cannot show a value the image does
    // not hold.
    EXPECT_EQ(M("rtc").Text, Shown);
  }
  // The generator's CT shares the page and the rule.
  P().tcGeradorClick();
  EXPECT_EQ(M("rtcAviso").Visible, !C.Editable);
}

// Zeros for both limits in a file count as no limits, the same as a file without the keys or no
// file at all. The row opens up only with a real range, here 10..200 for both CT words.
INSTANTIATE_TEST_SUITE_P(
    Sources, CTLimits,
    testing::Values(
        TLimitCase{"DownloadOnly", nullptr, false},
        TLimitCase{"FileWithoutLimits", "[Parametros]\npar114=100\npar115=100\n", false},
        // What a set saved after a download holds: the zeros it never knew better than.
        TLimitCase{"FileSavedWithoutKnowingThem",
                   "[MinPar]\nminVal114=0\nminVal115=0\n[MaxPar]\nmaxVal114=0\nmaxVal115=0\n"
                   "[Parametros]\npar114=100\npar115=100\n",
                   false},
        TLimitCase{"FileWithLimits",
                   "[MinPar]\nminVal114=10\nminVal115=10\n[MaxPar]\nmaxVal114=200\n"
                   "maxVal115=200\n[Parametros]\npar114=100\npar115=100\n",
                   true}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Limits the controller reports are real, even when they leave one value only: a click takes
// it, as it always has.
TEST_F(Pages, EqualLimitsReadFromTheControllerKeepTheirOneValue) {
  // 1200 + 87 and 2200 + 87 are the registers of the limits of word 87. They are zeroed before
  // Connect and Download, so the 0..0 is a range the controller has reported. That sets this case
  // apart from word 114, whose 0..0 means that nothing is known.
  Controller->Set(1200 + 87, {0});
  Controller->Set(2200 + 87, {0});
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(Download());
  // The download must bring another value than 0; otherwise the last check would hold even if the
  // click did nothing.
  ASSERT_NE(Form->Image.Parametro[87], 0);
  P().potNomClick();
  EXPECT_FALSE(M("rtcAviso").Visible);
  // Any place on the track gives the same result, since the range holds the single value 0.
  ClickTrack("Rectangle24", 100);
  EXPECT_EQ(Form->Image.Parametro[87], 0);
}

TEST_F(Pages, MaximumLoadStepsInWordsAndShowsAmperes) {
  // The range 10..60 is in words of five amperes, so the page works between 50 and 300 A while the
  // image keeps the small numbers.
  Put({26, 40, 10, 60});
  P().maxLoadClick();
  // One notch on the track is one word, which is five amperes: 41 * 5 = 205.
  Turn("Rectangle30", +1);
  EXPECT_EQ(Form->Image.Parametro[26], 41);
  EXPECT_EQ(M("VPar").Text, "205 A");
  // Four notches on the value field are two steps, so 41 goes to 39 and the text to 195 A.
  Turn("VPar", -1, 4);
  EXPECT_EQ(Form->Image.Parametro[26], 39);
  EXPECT_EQ(M("VPar").Text, "195 A");
}

// The notch counter belongs to the window, not to a page.
TEST_F(Pages, ANotchLeftOnOnePageCountsOnTheNext) {
  // Both words have room to move up, so a word that stands still does so because of the notch
  // count and not because of a limit.
  Give({{2, 30, 0, 600}, {114, 100, 10, 200}});
  P().TreeMinredeClick();
  // The first of two notches: it is counted but moves nothing yet.
  Turn("vdelayPar", +1);
  EXPECT_EQ(Form->Image.Parametro[2], 30);
  P().TcRedeClick();
  // A single notch is enough here, because it completes the pair begun on the other page. A count
  // that was reset when a page opens would leave the word at 100.
  Turn("rtc", +1);
  EXPECT_EQ(Form->Image.Parametro[114], 101);
}

// The transfer-switch-only model has no engine to crank: it waits and cools down only.
TEST_F(Pages, EngineOperationOfTheTransferSwitchModelHasTwoRows) {
  Put({30, 10, 0, 60});
  Put({35, 120, 0, 600});
  Put({2, 30, 0, 600});
  P().TreeMinredeClick();  // row B is the mains' under-voltage time now
  // The word says 0 while place 2 is checked. Building the idle group would move the check to
  // place 0, so finding it still at 2 shows that the group was left out.
  Form->Image.Parametro[34] = 0;
  Check(Idle, 2);
  // A marker with the same purpose for row B: the text survives only if the page does not fill
  // that field.
  M("funcB").Text = "before";
  // Set after the mains page was opened, so row B already has a binding of its own that the engine
  // page could overwrite.
  Form->Ident.ats = true;
  P().TreeFuncClick();

  for (const char* S : {"L_espera", "L_RESFR"}) EXPECT_TRUE(M(S).Visible) << S;
  for (const char* S : {"l_tent", "l_tpt", "l_int", "L_tpr", "L_lenta"})
    EXPECT_FALSE(M(S).Visible) << S;
  EXPECT_EQ(M("funcA").Text, "00:10");
  EXPECT_EQ(M("funcE").Text, "02:00");
  EXPECT_EQ(M("funcB").Text, "before");
  // Still word 2 from the mains page. Had the engine page bound the row, the base would be another
  // word, and a turn on the field would change it.
  EXPECT_EQ(Form->Rows.Row(editor::RowB).base, 2) << "row B is not bound";
  EXPECT_EQ(Checked(Idle), 2) << "the idle group is not shown";
  // Two notches are one step, from 120 to 121, which shows that the row for cooling down is bound
  // although the rows between are not.
  Turn("funcE", +1, 2);
  EXPECT_EQ(Form->Image.Parametro[35], 121);
}

// Before any download the image is all zeros, limits included; every page opens on it.
TEST_F(Pages, EveryPageOpensOnTheZeroImage) {
  // A page and one field that shows it was built. The text is what a zero gives in that field's
  // own format, such as 0,0 Hz, 0/5A or 00:00.
  struct TCase {
    TOpen Open;
    const char* Field;
    const char* Text;
  };
  const TCase Cases[] = {
      {&TParameterPages::TreeMinredeClick, "VPar", "0 V"},
      {&TParameterPages::TreeMaxredeClick, "vdelayPar", "00:00"},
      {&TParameterPages::TreeMinGenClick, "VPar", "0 V"},
      {&TParameterPages::TreeMaxGenClick, "VPar", "0 V"},
      {&TParameterPages::TreeMinFreqClick, "VPar", "0,0 Hz"},
      {&TParameterPages::TreeMaxFreqClick, "MaxVA", "0,0"},
      {&TParameterPages::maxLoadClick, "VPar", "0 A"},
      {&TParameterPages::TreeCrdClick, "transfer", "00:00"},
      {&TParameterPages::TreeCgrClick, "delayLR", "00:00"},
      {&TParameterPages::delayProtecClick, "delayLR", "00:00"},
      {&TParameterPages::potNomClick, "rtc", "0 kVA"},
      {&TParameterPages::tcCargaClick, "rtc", "0/5A"},
      {&TParameterPages::TcRedeClick, "Edit9", "0"},
      {&TParameterPages::tcGeradorClick, "rtc", "0/5A"},
      {&TParameterPages::TreeSupervACClick, "Edit4", "Supervisão das Fases"},
      {&TParameterPages::TreeWaterClick, "Edit4", "Proteção contra Baixo Nível de Água"},
      {&TParameterPages::TreeTipoClick, "tabcontrol2", ""},
      {&TParameterPages::TreeFuncClick, "funcB", "0"},
  };
  for (const auto& C : Cases) {
    // Adds the field's name to a failure inside the loop, which would otherwise not tell the page.
    SCOPED_TRACE(C.Field);
    ASSERT_NO_THROW((P().*C.Open)());
    // An empty text means that there is no text to compare, as for the engine type page, which is
    // just opened and then worked like the others.
    if (*C.Text) {
      EXPECT_EQ(M(C.Field).Text, C.Text);
    }
    // Wheel and click on the page's rows: nothing moves between limits of 0..0.
    for (const char* Control : {"VPar", "rtc", "delayLR", "funcB", "Rectangle24", "RectB"})
      ASSERT_NO_THROW(Turn(Control, +1, 2));
    ASSERT_NO_THROW(ClickTrack("Rectangle24", 100));
  }
  // Checked once after the last page, so a word changed by any of the pages above would show up
  // here. The loop starts at 0 and takes in the whole array, not just the words that have a page.
  for (int W = 0; W < params::TParameterImage::Words; ++W)
    ASSERT_EQ(Form->Image.Parametro[W], 0) << W;
  // 0 is a real engine code, so the zero image checks a button here, while the action and water
  // groups, whose codes start at 1, check none for a 0.
  EXPECT_TRUE(M("rbM0").Checked) << "engine type 0";
}
