/*
 * Builds the editor pages for mains, generator, load, switch, engine and single-value parameters
 * from constant tables. A tree click picks a table row and a Show method resets the page area,
 * sets the base word, binds the value rows and checks the button that matches the image. The
 * button handlers then find their word as an offset from FRows.Base, so they rely on the page
 * opened last. Layout walks the same tables to describe these words for listings and compares, so
 * a change to how a page shows a word has to be matched there.
 */
#include "editor/parameter_pages.h"

#include "editor/formatters.h"

namespace editor {

namespace {

constexpr const char* Tabs[] = {"vhzTab", "CRDCGR", "Tb1", "AC", "TabItem13", "Funcionamento"};

// Every control of the pages below, as the window names its widgets.
constexpr const char* Controls[] = {
    // vhzTab
    "parVname", "Layout53", "on5A", "Rectangle30", "VPar", "minVA", "MaxVA", "CenterVA", "Layout54",
    "on5B", "RectB", "vdelayPar", "minTA", "maxTA", "CenterTA", "Layout58", "Action1", "Action2",
    "centerAct",
    // CRDCGR
    "Edit31", "tempoLiga", "on9A", "Rectangle51", "delayLR", "minLR", "maxLR", "crdPar0",
    "tempoTransfer", "on9B", "Rectangle60", "transfer", "minTransfer", "maxTransfer", "crdPar2",
    "confirmacao", "rbFB0", "rbFB1", "rbFB2", "crdPar3", "tipoCRDCGR", "rbCH0", "rbCH1", "rbCH2",
    "crdPar1",
    // Tb1
    "Edit27", "On1A", "Rectangle24", "rtc", "Edit8", "Edit9", "Edit12",
    // AC
    "Edit4", "rbSF0", "RbSF1", "Layout39",
    // Funcionamento
    "L_espera", "l_tent", "l_tpt", "l_int", "L_RESFR", "L_tpr", "L_lenta", "on12A", "on12B",
    "on12C", "on12D", "on12E", "On12F", "Rectangle58", "Rectangle78", "Rectangle75", "rectD",
    "rectE", "RectF", "funcA", "funcB", "funcC", "funcD", "funcE", "FuncF", "funcMinA", "funcMaxA",
    "funcMinB", "funcMaxB", "funcMinC", "funcMaxC", "funcMinD", "funcMaxD", "funcMinE", "funcMaxE",
    "funcMinF", "funcMaxF", "rbML0", "rbML1", "rbML2", "rbML3"};

// A word that holds none of its group's codes checks no button: the window never shows a
// choice the controller does not hold.
constexpr int None = -1;
// Stored codes are 1 and 2 while button positions are 0 and 1, so readers subtract one and the
// click handlers write position plus one.
constexpr std::initializer_list<const char*> Actions = {"Action1", "Action2"};
// For this list, SwitchType, Idle and Engines, the position of a button equals its stored code.
constexpr std::initializer_list<const char*> Feedback = {"rbFB0", "rbFB1", "rbFB2"};
constexpr std::initializer_list<const char*> SwitchType = {"rbCH0", "rbCH1", "rbCH2"};
constexpr std::initializer_list<const char*> Idle = {"rbML0", "rbML1", "rbML2", "rbML3"};
// Shared by two pages that code the same buttons differently: word 24 holds 0 or 1, word 54 holds
// 1 or 2.
constexpr std::initializer_list<const char*> TwoChoices = {"rbSF0", "RbSF1"};
constexpr std::initializer_list<const char*> Engines = {
    "rbM0", "rbM1", "rbM2", "rbM3", "rbM4", "rbM5", "rbM6", "rbM7", "rbM8", "rbM9", "rbM10"};

// Engine operation: rows A..F top to bottom, then the idle group.
struct TFuncRow {
  TRow Row;
  // The control that carries the caption and is hidden as a whole when the row is not offered.
  const char* Section;
  const char* Caption;
  // Given for each row because the words are not consecutive: 34 belongs to the idle group, and
  // the last two rows use 35 and 61.
  std::int32_t Word;
  std::uint8_t Kind;
  const char* Bar;
  const char* Field;
  const char* Min;
  const char* Max;
};
constexpr TFuncRow FuncRows[] = {
    {RowA, "L_espera", "Tempo de Espera", 30, tipMinSec, "on12A", "funcA", "funcMinA", "funcMaxA"},
    {RowB, "l_tent", "Tentativas de Partida", 31, tipScaled, "on12B", "funcB", "funcMinB",
     "funcMaxB"},
    {RowC, "l_tpt", "Tempo de Partida", 32, tipMinSec, "on12C", "funcC", "funcMinC", "funcMaxC"},
    {RowD, "l_int", "Intervalo entre Partidas", 33, tipMinSec, "on12D", "funcD", "funcMinD",
     "funcMaxD"},
    {RowE, "L_RESFR", "Pré-Resfriamento", 35, tipMinSec, "on12E", "funcE", "funcMinE", "funcMaxE"},
    {RowF, "L_tpr", "Tempo de Parada", 61, tipMinSec, "On12F", "FuncF", "funcMinF", "funcMaxF"},
};

}  // namespace

// Counts through the buttons and checks the one whose position equals Index, clearing the others
// in the same pass. An Index that matches no position, such as None, leaves the whole group
// unchecked.
void CheckOnly(app::TFormModel& Model, std::initializer_list<const char*> Buttons, int Index) {
  int N = 0;
  for (const char* B : Buttons) Model[B].Checked = (N++ == Index);
}

// Mult counts for scaled values alone; the time and tenths formats ignore it. A scaled limit of
// 120 with Mult 5 gives "600".
std::string LimitText(std::uint16_t Value, std::uint8_t Kind, std::int32_t Mult, char Decimal) {
  switch (Kind) {
    case tipMinSec:
      return mmss(Value);
    case tipTenths:
      return tenths(Value, Decimal);
    default:
      // Widened to 64 bits before multiplying, so a 16-bit word times any 32-bit multiplier cannot
      // overflow.
      return std::to_string(std::int64_t{Value} * Mult);
  }
}

TParameterPages::TParameterPages(app::TFormModel& Model, app::TToolBar& ToolBar,
                                 app::TIdentification& Ident, const app::TStartTexts& Texts,
                                 params::TParameterImage& Image, TPageArea& PageArea,
                                 TValueRows& Rows)
    : FModel(Model),
      FToolBar(ToolBar),
      FIdent(Ident),
      FTexts(Texts),
      FImage(Image),
      FArea(PageArea),
      FRows(Rows) {
  for (const char* T : Tabs) FModel.Declare(T);
  for (const char* C : Controls) FModel.Declare(C);
  for (const char* E : Engines) FModel.Declare(E, app::Hidden());
  FModel.Declare("mtGroup", app::Captioned(" Tipo de Motor "));
  FModel.Declare("mtRec");
  FModel["Action1"].Text = "Resfriar e Parar";
  FModel["Action2"].Text = "Parar Imediatamente";
  const char* const FeedbackTexts[] = {"Sem Confirmação", "Contato NF", "Contato NA"};
  const char* const TypeTexts[] = {"Contator Magnético", "Disjuntor pulsoOn/pulsoOff",
                                   "Disjuntor pulsoOn/Relé de mínima"};
  const char* const IdleTexts[] = {"Sem Marcha-lenta", "Marcha-Lenta na Partida",
                                   "Marcha-Lenta na Parada", "Marcha-Lenta na Partida e na Parada"};
  // Relies on both lists having exactly three buttons, in the order of the texts above; the idle
  // loop below likewise needs four.
  for (int K = 0; K < 3; ++K) {
    FModel[Feedback.begin()[K]].Text = FeedbackTexts[K];
    FModel[SwitchType.begin()[K]].Text = TypeTexts[K];
  }
  for (int K = 0; K < 4; ++K) FModel[Idle.begin()[K]].Text = IdleTexts[K];
  // This text is set once; the two pages that share the AC tab just show or hide it.
  FModel["Layout39"].Text =
      "Requer que uma das entradas auxiliares esteja configurada para a função "
      "\"Baixo Nível de Água\", bem como um sensor devidamente instalado.";
  for (const TFuncRow& R : FuncRows) FModel[R.Section].Text = R.Caption;
}

// Index counts from zero while words count from one, so the text for word W is at W - 1. Outside
// the table the result is a reference to a static empty string, which stays valid for the caller.
const std::string& TParameterPages::Caption(int Index) const {
  static const std::string None;
  if (Index < 0 || Index >= static_cast<int>(FTexts.txtPar.size())) return None;
  return FTexts.txtPar[static_cast<std::size_t>(Index)];
}

// Every page here starts with this call. The reset comes first so that it cannot undo what the
// page sets next, and Base must be right before a button is clicked, because the handlers derive
// their word from it.
void TParameterPages::Begin(std::int32_t Base, const char* Tab) {
  FArea.hidePar();
  FRows.Base = Base;
  FArea.ShowPage(Tab);
}

// Changes the image and sends nothing. A word number outside the image is ignored, without any
// sign to the caller.
void TParameterPages::SetWord(std::int32_t Word, std::uint16_t Value) {
  if (Word >= 0 && Word < params::TParameterImage::Words) FImage.Parametro[Word] = Value;
}

// Word must be a valid index into minVal and maxVal. Kind and Mult have to be those of the bound
// row, or the limits would read in another unit than the value between them.
void TParameterPages::Limits(std::int32_t Word, const char* Min, const char* Max, std::uint8_t Kind,
                             std::int32_t Mult) {
  FModel[Min].Text = LimitText(FImage.minVal[Word], Kind, Mult);
  FModel[Max].Text = LimitText(FImage.maxVal[Word], Kind, Mult);
}

// The pages' tables: the tree item, the base word, the title and how the words show. Captions
// that are nullptr are the text table's for the word.
struct TVhzPage {
  const char* Item;
  // Word of the value; Base + 1 is its delay and, where Action is set, Base + 2 is the action.
  std::int32_t Base;
  const char* Title;
  std::uint8_t Kind;
  std::int32_t Mult;
  const char* Unit;
  bool Action;
  // A null caption falls back to the text table on the page and to an empty caption in Layout.
  const char* Caption;
};
// The click handlers pick rows by position, so new rows belong at the end or the indexes must
// follow. Base values are spaced by what a page uses: TreeMinGen takes 9, 10 and 11, so TreeMaxGen
// starts at 12, while the mains pages have no action and take two words each.
constexpr TVhzPage VhzPages[] = {
    {"TreeMinrede", 1, "Parâmetros da Rede", tipScaled, 1, " V", false, nullptr},
    {"TreeMaxrede", 3, "Parâmetros da Rede", tipScaled, 1, " V", false, nullptr},
    {"TreeMinGen", 9, "Parâmetros do Gerador", tipScaled, 1, " V", true, nullptr},
    {"TreeMaxGen", 12, "Parâmetros do Gerador", tipScaled, 1, " V", true, nullptr},
    {"TreeMinFreq", 18, "Parâmetros do Gerador", tipTenths, 1, " Hz", true, nullptr},
    {"TreeMaxFreq", 21, "Parâmetros do Gerador", tipTenths, 1, " Hz", true, nullptr},
    {"maxLoad", 26, "Proteção por Sobrecarga", tipScaled, 5, " A", true, "Carga Máxima"},
};

// Load switches and the protection delay: row A is word Base, row B (where there is one) a
// further delay, then the feedback contact (Base + 1) and the switch type (Base + 2).
struct TSwitchPage {
  const char* Item;
  std::int32_t Base;
  const char* Title;
  const char* Caption;
  std::int32_t WordB;  // 0: no row B
  // False leaves out both radio groups, and Base + 1 and Base + 2 are then not touched.
  bool Choices;
  bool Mains;  // the feedback group follows feedCRD, else feedCGR
};
// Also picked by position. TreeCrd uses word 5 for the delay, 6 for the contact, 7 for the switch
// type and 8 for row B; TreeCgr uses 15, 16 and 17.
constexpr TSwitchPage SwitchPages[] = {
    {"TreeCrd", 5, "Chave de Carga da Rede", nullptr, 8, true, true},
    {"TreeCgr", 15, "Chave de Carga do Gerador", "Tempo Liga CGR", 0, true, false},
    {"delayProtec", 86,
     "Início da Proteção contra Sub Tensão, Sub Frequência e Baixa Pressão do Óleo",
     "Tempo Supervisão", 0, false, false},
};

// One value, five times the word.
struct TSinglePage {
  const char* Item;
  std::int32_t Base;
  const char* Title;
  const char* Unit;
  const char* Caption;
};
// The word holds a fifth of the shown number, so a limit of 100 in word 25 reads as 500.
constexpr TSinglePage SinglePages[] = {
    {"potNom", 87, "Potência Nominal", " kVA", nullptr},
    {"tcCarga", 25, "TCs da Carga", "/5A", nullptr},
    {"TcRede", 114, "TC da Rede", "/5A", "Relação de TC"},
    {"tcGerador", 115, "TCs do Gerador", "/5A", "Relação de TC"},
};

// Two choices in one word.
struct TChoicePage {
  const char* Item;
  std::int32_t Base;
  const char* Title;
  // Text of the first button, which does not have to mean a stored 0: on TreeWater it stands for
  // code 1.
  const char* Zero;
  const char* One;
};
constexpr TChoicePage ChoicePages[] = {
    {"TreeSupervAC", 24, "Supervisão das Fases", "Monofásica", "Trifásica"},
    {"TreeWater", 54, "Proteção contra Baixo Nível de Água", "Resfriar e Parar",
     "Parar Imediadamente"},
};

// Emits the words of a page in the order they are to be listed. PageWords sorts by tree item with
// a stable sort, so the order within one page survives from here.
std::vector<TPageWord> TParameterPages::Layout() {
  std::vector<TPageWord> L;
  const auto Row = [&L](const char* Item, const char* Title, std::int32_t Word, const char* Caption,
                        std::uint8_t Kind, std::int32_t Mult = 1, const char* Unit = "") {
    TPageWord W;
    W.Word = Word;
    W.Item = Item;
    W.Title = Title;
    // A null pointer cannot go into a std::string, so it becomes the empty caption that stands for
    // the word table's text.
    W.Caption = Caption ? Caption : "";
    W.Row = true;
    W.Kind = Kind;
    W.Mult = Mult;
    W.Unit = Unit;
    L.push_back(W);
  };
  // Leaves Row false and the caption empty, which marks the word as a choice described by the word
  // table.
  const auto Choice = [&L](const char* Item, const char* Title, std::int32_t Word) {
    TPageWord W;
    W.Word = Word;
    W.Item = Item;
    W.Title = Title;
    L.push_back(W);
  };
  for (const TVhzPage& P : VhzPages) {
    Row(P.Item, P.Title, P.Base, P.Caption, P.Kind, P.Mult, P.Unit);
    Row(P.Item, P.Title, P.Base + 1, nullptr, tipMinSec);
    if (P.Action) Choice(P.Item, P.Title, P.Base + 2);
  }
  for (const TSwitchPage& P : SwitchPages) {
    Row(P.Item, P.Title, P.Base, P.Caption, tipMinSec);
    // Row B comes before the two choices, so TreeCrd yields words 5, 8, 6, 7.
    if (P.WordB) Row(P.Item, P.Title, P.WordB, nullptr, tipMinSec);
    if (P.Choices) {
      Choice(P.Item, P.Title, P.Base + 1);
      Choice(P.Item, P.Title, P.Base + 2);
    }
  }
  for (const TSinglePage& P : SinglePages)
    Row(P.Item, P.Title, P.Base, P.Caption, tipScaled, 5, P.Unit);
  for (const TChoicePage& P : ChoicePages) Choice(P.Item, P.Title, P.Base);
  Choice("TreeTipo", "Motor", 29);
  for (const TFuncRow& R : FuncRows)
    Row("TreeFunc", "Funcionamento do Motor", R.Word, R.Caption, R.Kind);
  // Word 34 sits between the rows numerically but is listed last, after the six value rows.
  Choice("TreeFunc", "Funcionamento do Motor", 34);
  return L;
}

// Voltage, frequency and load ------------------------------------------------------------

void TParameterPages::ShowVhz(const TVhzPage& P) {
  Begin(P.Base, "vhzTab");
  FModel["Layout53"].Visible = true;
  FModel["Layout54"].Visible = true;
  // Must stay hidden where the page has no action word: from TreeMinrede, Base + 2 would be word
  // 3, the value TreeMaxrede edits.
  FModel["Layout58"].Visible = P.Action;
  FModel["parVname"].Text = P.Title;
  FRows.Bind(RowA, P.Base, "on5A", "VPar", P.Kind, P.Mult, P.Unit);
  Limits(P.Base, "minVA", "MaxVA", P.Kind, P.Mult);
  FModel["CenterVA"].Text = P.Caption ? std::string(P.Caption) : Caption(P.Base - 1);
  FRows.Bind(RowB, P.Base + 1, "on5B", "vdelayPar", tipMinSec);
  Limits(P.Base + 1, "minTA", "maxTA", tipMinSec);
  // Caption takes a zero-based index, so P.Base here names the text of word Base + 1, the delay.
  FModel["CenterTA"].Text = Caption(P.Base);
  if (P.Action) {
    FModel["centerAct"].Text = Caption(P.Base + 1);
    const std::uint16_t Action = FImage.Parametro[P.Base + 2];
    // Code 2 checks position 1; 0 or anything above 2 checks neither button.
    CheckOnly(FModel, Actions, Action == 1 || Action == 2 ? Action - 1 : None);
  }
}

void TParameterPages::TreeMinredeClick() {
  ShowVhz(VhzPages[0]);
}

void TParameterPages::TreeMaxredeClick() {
  ShowVhz(VhzPages[1]);
}

void TParameterPages::TreeMinGenClick() {
  ShowVhz(VhzPages[2]);
}

void TParameterPages::TreeMaxGenClick() {
  ShowVhz(VhzPages[3]);
}

void TParameterPages::TreeMinFreqClick() {
  ShowVhz(VhzPages[4]);
}

void TParameterPages::TreeMaxFreqClick() {
  ShowVhz(VhzPages[5]);
}

void TParameterPages::maxLoadClick() {
  ShowVhz(VhzPages[6]);
}

void TParameterPages::Action1Click() {
  // The same handler serves every page with an action: opened from TreeMinGen, Base is 9 and this
  // writes word 11; from maxLoad it writes word 28.
  SetWord(FRows.Base + 2, 1);
  CheckOnly(FModel, Actions, 0);
}

void TParameterPages::Action2Click() {
  SetWord(FRows.Base + 2, 2);
  CheckOnly(FModel, Actions, 1);
}

// Load switches ----------------------------------------------------------------------------

void TParameterPages::ShowSwitch(const TSwitchPage& P) {
  Begin(P.Base, "CRDCGR");
  FModel["Edit31"].Text = P.Title;
  FModel["tempoLiga"].Visible = true;
  FRows.Bind(RowA, P.Base, "on9A", "delayLR", tipMinSec);
  Limits(P.Base, "minLR", "maxLR", tipMinSec);
  FModel["crdPar0"].Text = P.Caption ? std::string(P.Caption) : Caption(P.Base - 1);
  // The tab is shared, so row B has to be shown or hidden on every opening, or it would keep the
  // state of the previous page.
  FModel["tempoTransfer"].Visible = P.WordB != 0;
  if (P.WordB) {
    FRows.Bind(RowB, P.WordB, "on9B", "transfer", tipMinSec);
    Limits(P.WordB, "minTransfer", "maxTransfer", tipMinSec);
    FModel["crdPar2"].Text = Caption(P.WordB - 1);
  }
  // A group appears when the page has choices and the controller reports the feature. The contact
  // flag is separate for each switch, while crd_cgr covers the type on both pages.
  const bool WithFeedback = P.Choices && (P.Mains ? FArea.feedCRD : FArea.feedCGR);
  const bool Type = P.Choices && FArea.crd_cgr;
  FModel["confirmacao"].Visible = WithFeedback;
  FModel["tipoCRDCGR"].Visible = Type;
  // The captions and checks below would be left from an earlier page, which does no harm because
  // both groups were just hidden.
  if (!P.Choices) return;
  FModel["crdPar3"].Text = Caption(P.Base);
  FModel["crdPar1"].Text = Caption(P.Base + 1);
  const std::uint16_t Contact = FImage.Parametro[P.Base + 1];
  const std::uint16_t Kind = FImage.Parametro[P.Base + 2];
  // Contact is unsigned, so testing against 2 is enough to keep the position within the three
  // buttons.
  if (WithFeedback) CheckOnly(FModel, Feedback, Contact <= 2 ? Contact : None);
  if (Type) CheckOnly(FModel, SwitchType, Kind <= 2 ? Kind : None);
}

void TParameterPages::TreeCrdClick() {
  ShowSwitch(SwitchPages[0]);
}

void TParameterPages::TreeCgrClick() {
  ShowSwitch(SwitchPages[1]);
}

void TParameterPages::delayProtecClick() {
  ShowSwitch(SwitchPages[2]);
}

// Code is both the stored value and the button position. With TreeCrd open this writes word 6,
// with TreeCgr word 16.
void TParameterPages::rbFBClick(int Code) {
  SetWord(FRows.Base + 1, static_cast<std::uint16_t>(Code));
  CheckOnly(FModel, Feedback, Code);
}

void TParameterPages::rbCHClick(int Code) {
  SetWord(FRows.Base + 2, static_cast<std::uint16_t>(Code));
  CheckOnly(FModel, SwitchType, Code);
}

// Single values ----------------------------------------------------------------------------

void TParameterPages::ShowSingle(const TSinglePage& P) {
  Begin(P.Base, "Tb1");
  FModel["Edit27"].Text = P.Title;
  // The factor 5 appears here, in the limits below and in Layout, and the three have to agree.
  FRows.Bind(RowA, P.Base, "On1A", "rtc", tipScaled, 5, P.Unit);
  Limits(P.Base, "Edit8", "Edit9", tipScaled, 5);
  FModel["Edit12"].Text = P.Caption ? std::string(P.Caption) : Caption(P.Base - 1);
}

void TParameterPages::potNomClick() {
  ShowSingle(SinglePages[0]);
}

void TParameterPages::tcCargaClick() {
  ShowSingle(SinglePages[1]);
}

void TParameterPages::TcRedeClick() {
  ShowSingle(SinglePages[2]);
}

void TParameterPages::tcGeradorClick() {
  ShowSingle(SinglePages[3]);
}

// Two choices ------------------------------------------------------------------------------

void TParameterPages::ShowAC(const TChoicePage& P) {
  Begin(P.Base, "AC");
  FModel["Edit4"].Text = P.Title;
  FModel["rbSF0"].Text = P.Zero;
  FModel["RbSF1"].Text = P.One;
}

void TParameterPages::TreeSupervACClick() {
  ShowAC(ChoicePages[0]);
  FModel["Layout39"].Visible = false;
  // Any value other than 1 shows the first button; the stored word is not corrected.
  CheckOnly(FModel, TwoChoices, FImage.Parametro[24] == 1 ? 1 : 0);
}

void TParameterPages::TreeWaterClick() {
  ShowAC(ChoicePages[1]);
  FModel["Layout39"].Visible = true;
  const std::uint16_t Action = FImage.Parametro[54];
  // Here codes start at 1, so an unset 0 leaves both buttons unchecked.
  CheckOnly(FModel, TwoChoices, Action == 1 || Action == 2 ? Action - 1 : None);
}

void TParameterPages::rbSF0Click() {
  // Base 54 identifies the water page, whose codes are one higher than those of the phase
  // supervision page.
  SetWord(FRows.Base, FRows.Base == 54 ? 1 : 0);
  CheckOnly(FModel, TwoChoices, 0);
}

void TParameterPages::RbSF1Click() {
  SetWord(FRows.Base, FRows.Base == 54 ? 2 : 1);
  CheckOnly(FModel, TwoChoices, 1);
}

// Engine -----------------------------------------------------------------------------------

void TParameterPages::TreeTipoClick() {
  Begin(29, "TabItem13");
  const std::uint16_t Type = FImage.Parametro[29];
  // Codes 0 to 10 match the eleven buttons; a larger one checks none.
  CheckOnly(FModel, Engines, Type <= 10 ? Type : None);
}

// Takes the clicked button's TabOrder as the engine code, so the tab orders must run 0 to 10 in
// the order of Engines.
void TParameterPages::rbM0Click(int TabOrder) {
  SetWord(FRows.Base, static_cast<std::uint16_t>(TabOrder));
  CheckOnly(FModel, Engines, TabOrder);
}

void TParameterPages::TreeFuncClick() {
  Begin(30, "Funcionamento");
  // The transfer-switch-only model waits and cools down; it has no engine of its own to
  // crank, so only those two rows are offered.
  const bool Full = !FIdent.ats;
  for (const TFuncRow& R : FuncRows) {
    const bool Shown = Full || R.Row == RowA || R.Row == RowE;
    FModel[R.Section].Visible = Shown;
    // Hidden rows are neither bound nor given limits.
    if (!Shown) continue;
    FRows.Bind(R.Row, R.Word, R.Bar, R.Field, R.Kind);
    Limits(R.Word, R.Min, R.Max, R.Kind);
  }
  FModel["L_lenta"].Visible = Full;
  // Without the idle group there is no choice to load, so word 34 is not read.
  if (!Full) return;
  const std::uint16_t Mode = FImage.Parametro[34];
  // A code outside 1 to 3 is shown as the first button, while the word keeps its value.
  CheckOnly(FModel, Idle, Mode >= 1 && Mode <= 3 ? Mode : 0);
}

void TParameterPages::rbMLClick(int Code) {
  // Base is 30 on this page, so the idle mode lands in word 34.
  SetWord(FRows.Base + 4, static_cast<std::uint16_t>(Code));
  CheckOnly(FModel, Idle, Code);
}

}  // namespace editor
