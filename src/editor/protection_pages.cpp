/*
 * Shows four engine-protection pages on one shared tab and writes the user's choices back to the
 * parameter image. A tree click calls Show, which has Pages describe the pages from the current
 * image and hands the chosen one to Build; Build stacks its sections on the tab and binds the
 * value rows. Build also leaves FRows.Base and sensor behind, and the radio and check box handlers
 * work out the word to write from them, so a page has to be built before its handlers can hit the
 * right word. Layout walks the same descriptions without a form to list the words shown.
 */
#include "editor/protection_pages.h"

#include <string>
#include <vector>

#include "editor/formatters.h"
#include "editor/parameter_pages.h"

namespace editor {

namespace {

// Heights of the sections as they stack on the shared tab, in the window's units.
constexpr double RowHeight = 64, GroupHeight = 52, CheckHeight = 30;
constexpr double FrameMargin = 30, NoteGap = 40;

// A value row of a page: the section, its caption and controls, the word and how it shows.
struct TSenseRow {
  TRow Row;
  const char* Section;
  const char* CaptionControl;
  const char* Bar;
  const char* Field;
  const char* Min;
  const char* Max;
};
// Build indexes this table with a section's TRow, so the entries have to stay in RowA, RowB, RowC
// order.
constexpr TSenseRow SenseRows[] = {
    {RowA, "senseA", "capSA", "on10A", "Sa", "sa1", "sa2"},
    {RowB, "senseB", "capSB", "on10B", "Sb", "sb1", "Sb2"},
    {RowC, "senseC", "capSC", "on10C", "Sc", "sc1", "Sc2"},
};

// A radio group of a page: its section, caption control and two buttons.
struct TGroup {
  const char* Section;
  const char* CaptionControl;
  const char* Button0;
  const char* Button1;
};
// Three pages reuse this group for their action, with different texts and a different word. The
// click handlers repeat the button names as literals, so a renamed button has to change there too.
constexpr TGroup ActionD{"actD", "capD", "rbD0", "rbD1"};
constexpr TGroup ActionE{"actE", "capE", "rbE0", "rbE1"};
constexpr TGroup SpeedSensor{"spdSense", "capF", "rbF0", "RbF1"};
constexpr TGroup ColdEngine{"motorFrio", "capMF", "rbMF0", "rbMF1"};

// Tells the user that the function needs a configured sensor, or else the controller ignores the
// parameters above. The constructor sets the text once; Build just shows, hides and moves it.
constexpr const char* Note =
    "Requer um sensor configurado para esta função, caso contrário os parâmetros acima\n"
    "serão ignorados pelo controlador.";

}  // namespace

// One section of a page, top to bottom: a row, a group or the check box.
struct TSection {
  // Kind decides which of the later fields Build looks at. A row leaves G at nullptr, and a group
  // or check box leaves Which at RowA without touching row A.
  enum TKind { Row, Group, Check } Kind;
  const char* Caption;
  std::int32_t Word = 0;  // the word a row, group or check box shows
  // Row
  TRow Which = RowA;
  std::uint8_t Tip = tipScaled;
  std::int32_t Mult = 1;
  const char* Unit = "";
  // Group: the button texts and which one the page's word checks
  const TGroup* G = nullptr;
  const char* Text0 = "";
  const char* Text1 = "";
  int Checked = 0;
  // Check box: the bit of Word it shows (-1: the whole word, checked when non-zero)
  int Bit = -1;
};

namespace {

// Tip and Mult are used for the row and for its two limit labels alike, so value and limits appear
// on the same scale.
TSection RowOf(TRow Which, const char* Caption, std::int32_t Word, std::uint8_t Tip,
               std::int32_t Mult = 1, const char* Unit = "") {
  TSection S{TSection::Row, Caption};
  S.Which = Which;
  S.Word = Word;
  S.Tip = Tip;
  S.Mult = Mult;
  S.Unit = Unit;
  return S;
}

// Word serves Layout here: Build does not read it for a group, and the click handlers reach the
// word through FRows.Base plus an offset. Moving a group to another word means changing both the
// table and the handler. G is kept by address, so it has to outlive the section, as the constants
// above do.
TSection GroupOf(const TGroup& G, const char* Caption, std::int32_t Word, const char* Text0,
                 const char* Text1, int Checked) {
  TSection S{TSection::Group, Caption};
  S.G = &G;
  S.Text0 = Text0;
  S.Text1 = Text1;
  S.Checked = Checked;
  S.Word = Word;
  return S;
}

// The caller works out Checked from the same word and bit it passes. boiaMeridChange does not see
// Bit; it picks the word and bit again from the page's base, so the two places have to agree.
TSection CheckOf(const char* Caption, std::int32_t Word, int Bit, bool Checked) {
  TSection S{TSection::Check, Caption};
  S.Checked = Checked ? 1 : 0;
  S.Word = Word;
  S.Bit = Bit;
  return S;
}

struct TPage {
  const char* Item;
  std::int32_t Base;
  std::uint8_t Code;
  const char* Title;
  std::vector<TSection> Sections;
  bool WithNote;
};

// The four pages as the image P fills them, in the tree's order.
std::vector<TPage> Pages(const params::TParameterImage::TWords& P) {
  // The action words 67, 71 and 75 hold 1 for the first button and 2 for the second, and any value
  // other than 1 shows the second: a word of 0 checks "Parar Imediatamente" just as 2 does. The
  // remaining groups use 0 and 1. Showing a page does not correct an odd value; the word changes
  // when a button is clicked.
  return {
      {"TreeTemp",
       63,
       1,
       "Temperatura da Água",
       {RowOf(RowA, "Temperatura Pré-aquecedor", 63, tipScaled, 1, "ºC"),
        RowOf(RowB, "Temperatura Máxima", 65, tipScaled, 1, "ºC"),
        RowOf(RowC, "Tempo para Alarme", 66, tipMinSec),
        GroupOf(ActionD, "Ação Alta Temperatura", 67, "Resfriar e Parar", "Parar Imediatamente",
                P[67] == 1 ? 0 : 1),
        GroupOf(ColdEngine, "Alimentar com Motor Frio", 64, "Não", "Sim", P[64] != 0 ? 1 : 0),
        CheckOf("Parar por \"Erro Sensor de Temperatura\"", 134, 2, bitTest(P[134], 2))},
       true},
      {"TreePres",
       69,
       2,
       "Pressão do Óleo",
       {RowOf(RowA, "Pressão Mínima", 69, tipTenths, 1, " Bar"),
        RowOf(RowB, "Tempo para Alarme", 70, tipMinSec),
        GroupOf(ActionD, "Ação \"Baixa Pressão do Óleo\"", 71, "Resfriar e Parar",
                "Parar Imediatamente", P[71] == 1 ? 0 : 1),
        CheckOf("Parar por \"Erro no Sensor de Pressão\"", 134, 1, bitTest(P[134], 1))},
       true},
      {"TreeFuel",
       73,
       3,
       "Nível de Combustível",
       {RowOf(RowA, "Nível Cheio", 73, tipScaled, 5, "%"),
        RowOf(RowB, "Nível Baixo", 74, tipScaled, 5, "%"),
        GroupOf(ActionD, "Ação \"Nível Baixo\"", 75, "Aviso na Tela", "Transferir Diesel",
                P[75] == 1 ? 0 : 1),
        RowOf(RowC, "Nível Crítico", 76, tipScaled, 5, "%"),
        GroupOf(ActionE, "Ação \"Nível Crítico\"", 77, "Nenhuma Ação", "Resfriar e Parar",
                P[77] != 0 ? 1 : 0),
        CheckOf("Permitir Sensor de Nível J1939", 78, -1, P[78] != 0)},
       true},
      {"TreeRpm",
       79,
       4,
       "Velocidade do Motor (Rpm)",
       {GroupOf(SpeedSensor, "Tipo de Sensor", 79, "Frequência do Gerador", "PickUp Magnético",
                P[79] == 1 ? 1 : 0),
        RowOf(RowA, "Dentes Cremalheira", 80, tipScaled),
        RowOf(RowB, "Velocidade Máxima", 81, tipScaled, 5, " Rpm"),
        RowOf(RowC, "Velocidade de Corte do Arranque\"", 82, tipScaled, 5, " Rpm"),
        CheckOf("Parar por \"Perda de Sinal do PickUp\"", 134, 0, bitTest(P[134], 0))},
       false},
  };
}

}  // namespace

// Most control names come from the tables Build reads, so a control added to a table is declared
// here without further work. The names written out by hand have no table entry.
TProtectionPages::TProtectionPages(app::TFormModel& Model, app::TMainTimers& Timers,
                                   params::TParameterImage& Image, TPageArea& PageArea,
                                   TValueRows& Rows)
    : FModel(Model), FTimers(Timers), FImage(Image), FArea(PageArea), FRows(Rows) {
  FModel.Declare("TabItem16");
  FModel.Declare("nameSense");
  FModel.Declare("Rectangle7");
  for (const TSenseRow& R : SenseRows) {
    for (const char* C : {R.CaptionControl, R.Bar, R.Field, R.Min, R.Max}) FModel.Declare(C);
  }
  for (const char* Track : {"Rectangle57", "Rectangle64", "rectC"}) FModel.Declare(Track);
  for (const TGroup* G : {&ActionD, &ActionE, &SpeedSensor, &ColdEngine}) {
    for (const char* C : {G->CaptionControl, G->Button0, G->Button1}) FModel.Declare(C);
  }
  FModel["temPresFuel"].Text = Note;
}

// Builds the shared tab for one page: every section it names, stacked from the top in the
// order given, filled from the image; the sections it does not name stay hidden.
void TProtectionPages::Build(std::int32_t Base, std::uint8_t Code, const char* Title,
                             const std::vector<TSection>& Sections, bool WithNote) {
  // The change tracking does not look at the image while the page rewrites its controls;
  // afterwards it runs as it did before.
  const bool Tracking = FTimers.Timer3.Enabled();
  FTimers.Timer3.SetEnabled(false);
  FRows.Base = Base;
  sensor = Code;
  FArea.ShowPage("TabItem16");
  FArea.hidePar();
  FModel["nameSense"].Text = Title;
  double Y = 0;
  // The loop turns sections on but never off, so those of the previous page have to be hidden
  // before it starts. Position follows the order of the list, not the row letter: the fuel page
  // puts a group between rows B and C.
  for (const TSection& S : Sections) {
    switch (S.Kind) {
      case TSection::Row: {
        const TSenseRow& R = SenseRows[S.Which];
        FModel[R.Section].Visible = true;
        FModel[R.Section].Y = Y;
        FModel[R.CaptionControl].Text = S.Caption;
        // The row is bound to its own word rather than to an offset from its letter, so rows may
        // skip words: on the temperature page rows A, B and C show 63, 65 and 66, while 64 belongs
        // to the cold-engine group.
        FRows.Bind(S.Which, S.Word, R.Bar, R.Field, S.Tip, S.Mult, S.Unit);
        FModel[R.Min].Text = LimitText(FImage.minVal[S.Word], S.Tip, S.Mult);
        FModel[R.Max].Text = LimitText(FImage.maxVal[S.Word], S.Tip, S.Mult);
        Y += RowHeight;
        break;
      }
      case TSection::Group: {
        FModel[S.G->Section].Visible = true;
        FModel[S.G->Section].Y = Y;
        FModel[S.G->CaptionControl].Text = S.Caption;
        FModel[S.G->Button0].Text = S.Text0;
        FModel[S.G->Button1].Text = S.Text1;
        CheckOnly(FModel, {S.G->Button0, S.G->Button1}, S.Checked);
        Y += GroupHeight;
        break;
      }
      case TSection::Check: {
        auto& Box = FModel["boiaMerid"];
        Box.Visible = true;
        Box.Y = Y;
        Box.Text = S.Caption;
        Box.Checked = S.Checked != 0;
        Y += CheckHeight;
        break;
      }
    }
  }
  // Y is now the total height of the sections. The temperature page has three rows, two groups and
  // the check box, 3 * 64 + 2 * 52 + 30 = 326, so the frame is 356 high and the note starts at
  // 396.
  FModel["Rectangle7"].Height = Y + FrameMargin;
  auto& NoteLayout = FModel["temPresFuel"];
  NoteLayout.Visible = WithNote;
  NoteLayout.Y = Y + FrameMargin + NoteGap;
  // The schedule pages start this timer when a time field is clicked; it is stopped here because
  // the rows now show this page's words.
  FTimers.timeStr.SetEnabled(false);
  FTimers.Timer3.SetEnabled(Tracking);
}

// Page is the position in the list Pages returns, 0 to 3, and is not checked. The list is rebuilt
// on each call so that the checked states match the image of the moment, and the entry is copied
// because the list itself is gone after this statement.
void TProtectionPages::Show(int Page) {
  const TPage P = Pages(FImage.Parametro)[static_cast<std::size_t>(Page)];
  Build(P.Base, P.Code, P.Title, P.Sections, P.WithNote);
}

void TProtectionPages::TreeTempClick() {
  Show(0);
}

void TProtectionPages::TreePresClick() {
  Show(1);
}

void TProtectionPages::TreeFuelClick() {
  Show(2);
}

void TProtectionPages::TreeRpmClick() {
  // Puts the speed-sensor word at Base itself, so the rbF handlers write word 79.
  basePass = 0;
  Show(3);
}

std::vector<TPageWord> TProtectionPages::Layout() {
  std::vector<TPageWord> L;
  // An image of zeros is enough here: the image affects nothing but the Checked states, and those
  // are not copied into the result.
  const params::TParameterImage::TWords None{};
  for (const TPage& P : Pages(None)) {
    for (const TSection& S : P.Sections) {
      TPageWord W;
      W.Item = P.Item;
      W.Title = P.Title;
      W.Caption = S.Caption;
      W.Word = S.Word;
      W.Row = S.Kind == TSection::Row;
      W.Kind = S.Tip;
      W.Mult = S.Mult;
      W.Unit = S.Unit;
      W.Check = S.Kind == TSection::Check;
      W.Bit = S.Bit;
      L.push_back(W);
    }
  }
  return L;
}

// A word outside the image is dropped silently. The handlers check their button afterwards either
// way.
void TProtectionPages::Store(std::int32_t Word, std::uint16_t Value) {
  if (Word >= 0 && Word < params::TParameterImage::Words) FImage.Parametro[Word] = Value;
}

// The action word lies four words after Base on the temperature page (63 + 4 = 67) and two after
// it on the pressure and fuel pages (71 and 75), which is why sensor has to match the page on
// show.
void TProtectionPages::rbD0Click() {
  Store(FRows.Base + (sensor == 1 ? 4 : 2), 1);
  CheckOnly(FModel, {"rbD0", "rbD1"}, 0);
}

void TProtectionPages::rbD1Click() {
  Store(FRows.Base + (sensor == 1 ? 4 : 2), 2);
  CheckOnly(FModel, {"rbD0", "rbD1"}, 1);
}

// The critical-level action belongs to the fuel page alone, so the offset is fixed: 73 + 4 = 77.
// Unlike the rbD pair it stores 0 and 1.
void TProtectionPages::rbE0Click() {
  Store(FRows.Base + 4, 0);
  CheckOnly(FModel, {"rbE0", "rbE1"}, 0);
}

void TProtectionPages::rbE1Click() {
  Store(FRows.Base + 4, 1);
  CheckOnly(FModel, {"rbE0", "rbE1"}, 1);
}

void TProtectionPages::rbF0Click() {
  Store(FRows.Base + basePass, 0);
  CheckOnly(FModel, {"rbF0", "RbF1"}, 0);
}

void TProtectionPages::RbF1Click() {
  Store(FRows.Base + basePass, 1);
  CheckOnly(FModel, {"rbF0", "RbF1"}, 1);
}

// Serves the temperature page, where the cold-engine word is 63 + 1 = 64.
void TProtectionPages::rbMF0Click() {
  Store(FRows.Base + 1, 0);
  CheckOnly(FModel, {"rbMF0", "rbMF1"}, 0);
}

void TProtectionPages::rbMF1Click() {
  Store(FRows.Base + 1, 1);
  CheckOnly(FModel, {"rbMF0", "rbMF1"}, 1);
}

// Finds the meaning of the shared box from the page's base. Word 134 is common to three pages,
// with bit 2 for temperature, 1 for pressure and 0 for speed, so its current value goes through
// bitSet instead of being overwritten. The fuel page has word 78 to itself and stores a plain 0 or
// 1. With any other base the box changes but no word is written.
void TProtectionPages::boiaMeridChange(bool Checked) {
  FModel["boiaMerid"].Checked = Checked;
  auto& Flags = FImage.Parametro[134];
  switch (FRows.Base) {
    case 63:
      Flags = bitSet(Flags, 2, Checked);
      break;
    case 69:
      Flags = bitSet(Flags, 1, Checked);
      break;
    case 79:
      Flags = bitSet(Flags, 0, Checked);
      break;
    case 73:
      FImage.Parametro[78] = Checked ? 1 : 0;
      break;
    default:
      break;
  }
}

}  // namespace editor
