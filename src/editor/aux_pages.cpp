/*
 * Runs the pages of six auxiliary inputs and six outputs on top of the form model and the
 * parameter image. Opening a page stores its function word in the shared FRows.Base, and later
 * button clicks write through that Base into Parametro, so a page must be open before its buttons
 * have the right target. The fill methods name and size the button lists from the controller's
 * counts; opening an input page then narrows the input list to the functions the other inputs have
 * left free. Layout describes the same words without touching the form.
 */
#include "editor/aux_pages.h"

#include <algorithm>
#include <string>

#include "editor/parameter_pages.h"

namespace editor {

namespace {

std::string Button(const char* Prefix, int Code) {
  return Prefix + std::to_string(Code);
}

// The function word of input k (1..6); its logic and delay follow it.
constexpr std::int32_t InputWord(int k) {
  // Three words per input: input 1 starts at 36 and input 6 at 51, so the inputs take words 36 to
  // 53.
  return 33 + 3 * k;
}
constexpr std::int32_t OutputWord(int k) {
  // One word per output, 55 to 60, clear of the input words.
  return 54 + k;
}
std::string InputGroup(int k) {
  return " Entrada Auxiliar " + std::to_string(k) + " ";
}
std::string LogicGroup(int k) {
  return " Lógica da Entrada " + std::to_string(k) + " ";
}
std::string OutputGroup(int k) {
  return "Saída Auxiliar " + std::to_string(k);
}
constexpr const char* DelayCaption = "Tempo para Ativar";

// Checks the button of Code among Count buttons named Prefix0.., or none when no button has
// that code.
void CheckCode(app::TFormModel& Model, const char* Prefix, int Count, int Code) {
  for (int N = 0; N < Count; ++N) Model[Button(Prefix, N)].Checked = (N == Code);
}

}  // namespace

TAuxPages::TAuxPages(app::TFormModel& Model, app::TToolBar& ToolBar, const app::TStartTexts& Texts,
                     params::TParameterImage& Image, TPageArea& PageArea, TValueRows& Rows)
    : FModel(Model), FToolBar(ToolBar), FTexts(Texts), FImage(Image), FArea(PageArea), FRows(Rows) {
  for (const char* C : {"Tb2", "bloco13", "eaGroup", "eaBox", "GroupBox2", "on2A", "RectA", "tmpEA",
                        "minTEA", "maxTEA", "TabItem17", "saGroup", "SaBox"}) {
    FModel.Declare(C);
  }
  FModel.Declare("capTEA", app::Captioned(DelayCaption));
  FModel.Declare("rbLog0", app::Captioned("Fechar para Ativar"));
  FModel.Declare("rbLog1", app::Captioned("Abrir para Ativar"));
  FModel.Declare("tituloSA", app::Captioned("Saídas Auxiliares"));
  // Both lists stay hidden until the controller's counts say how many buttons to show.
  for (int N = 0; N < InputButtons; ++N) FModel.Declare(Button("earb", N), app::Hidden());
  for (int N = 0; N < OutputButtons; ++N) FModel.Declare(Button("sarb", N), app::Hidden());
}

namespace {

// One list from its names: code 0 always, codes 1..Count named, the rest hidden; the group
// grows by one row pitch for each code shown.
template <std::size_t Names>
void FillList(app::TFormModel& Model, const char* Prefix, int Buttons,
              const std::array<std::string, Names>& Text, std::uint16_t Count, int Pitch,
              const char* Group, const char* Frame, int FrameMargin) {
  for (int N = 0; N < Buttons; ++N) {
    auto& B = Model[Button(Prefix, N)];
    B.Visible = N == 0 || N <= Count;
    // Text must hold a name for each button shown. A hidden button keeps its former caption.
    if (B.Visible) B.Text = Text[static_cast<std::size_t>(N)];
  }
  // A count beyond the buttons there are shows them all and no more.
  const int Shown = std::min<int>(Count, Buttons - 1);
  // The fixed 51 already covers code 0, so only the named codes add rows. With Count 5 and Pitch
  // 17 the group is 5 * 17 + 51 = 136 high, and a FrameMargin of 137 makes the frame 273.
  Model[Group].Height = Shown * Pitch + 51;
  Model[Frame].Height = Model[Group].Height + FrameMargin;
}

}  // namespace

void TAuxPages::fillEaux() {
  // Shows the functions up to the count, including those other inputs have taken; fillEAgroup
  // hides these when a page opens. The pitch 17 and margin 137 are repeated there and must stay
  // equal.
  FillList(FModel, "earb", InputButtons, FImage.StringEA, FImage.Hold[13], 17, "eaGroup", "eaBox",
           137);
}

void TAuxPages::fillSaux() {
  FillList(FModel, "sarb", OutputButtons, FImage.StringSA, FImage.Hold[14], 19, "saGroup", "SaBox",
           18);
}

void TAuxPages::fillMotors() {
  FillList(FModel, "rbM", EngineButtons, FImage.StringMot, FImage.Hold[15], 19, "mtGroup", "mtRec",
           18);
}

void TAuxPages::TreeEaClick(int k) {
  // Outside 1..6 the formula would land on words that belong to no input: k = 7 gives 54.
  if (k < 1 || k > 6) return;
  const std::int32_t Base = InputWord(k);
  // earb0Click and the two logic handlers find their words from this Base, so it has to be that of
  // the page being shown.
  FRows.Base = Base;
  FArea.hidePar();
  FArea.ShowPage("Tb2");
  FModel["bloco13"].Text = FTexts.txtTitulo.size() > 3 ? FTexts.txtTitulo[3] : std::string();
  FModel["eaGroup"].Text = InputGroup(k);
  FModel["GroupBox2"].Text = LogicGroup(k);
  // The delay is the third word of the input, for input 2 word 39 + 2 = 41. The limits shown below
  // come from the same index.
  FRows.Bind(RowA, Base + 2, "on2A", "tmpEA", tipMinSec);
  FModel["minTEA"].Text = LimitText(FImage.minVal[Base + 2], tipMinSec, 1);
  FModel["maxTEA"].Text = LimitText(FImage.maxVal[Base + 2], tipMinSec, 1);
  // A logic word other than 1 is shown as rbLog0; the word itself changes only when a button is
  // clicked.
  CheckOnly(FModel, {"rbLog0", "rbLog1"}, FImage.Parametro[Base + 1] == 1 ? 1 : 0);
  fillEAgroup(k);
}

// Starts from the full list the controller's count allows, takes away what the other five inputs
// use, and then sizes the group by what is left. It runs at each opening of an input page, because
// a choice made on one page changes what the others may offer.
void TAuxPages::fillEAgroup(int Own) {
  const std::uint16_t Function = FImage.Parametro[InputWord(Own)];
  CheckCode(FModel, "earb", InputButtons, Function);
  for (int N = 0; N < InputButtons; ++N) FModel[Button("earb", N)].Visible = N <= FImage.Hold[13];
  FModel["earb0"].Visible = true;
  // A function can be taken by one input only; code 0 is the one all inputs may share.
  for (int Other = 1; Other <= 6; ++Other) {
    if (Other == Own) continue;
    const std::uint16_t Taken = FImage.Parametro[InputWord(Other)];
    // Code 0 stays available to all, and a code of 21 or more has no button to hide.
    if (Taken >= 1 && Taken < InputButtons) FModel[Button("earb", Taken)].Visible = false;
  }
  int Shown = 0;
  // Code 0 is left out because the fixed 51 holds its row. With ten functions named and three of
  // them taken elsewhere, seven remain: 51 + 17 * 7 = 170, and the frame is 307.
  for (int N = 1; N < InputButtons; ++N) Shown += FModel[Button("earb", N)].Visible ? 1 : 0;
  FModel["eaGroup"].Height = 51 + 17 * Shown;
  FModel["eaBox"].Height = FModel["eaGroup"].Height + 137;
}

// Unlike the inputs, outputs may share a function, so the list stays as fillSaux left it and only
// the checked button changes.
void TAuxPages::TreeSaClick(int k) {
  if (k < 1 || k > 6) return;
  const std::int32_t Base = OutputWord(k);
  FRows.Base = Base;
  FArea.ShowPage("TabItem17");
  FModel["saGroup"].Text = OutputGroup(k);
  CheckCode(FModel, "sarb", OutputButtons, FImage.Parametro[Base]);
}

// Gives three entries for each input, then one for each output. Row is true only for the delay,
// the one word edited as a value row; the others are chosen with radio buttons. The word numbers
// come from the same helpers as the click handlers, so both agree.
std::vector<TPageWord> TAuxPages::Layout() {
  std::vector<TPageWord> L;
  const auto Add = [&L](const std::string& Item, const char* Title, std::int32_t Word,
                        const std::string& Caption, bool Row) {
    TPageWord W;
    W.Word = Word;
    W.Item = Item;
    W.Title = Title;
    W.Caption = Caption;
    W.Row = Row;
    W.Kind = tipMinSec;
    L.push_back(W);
  };
  for (int k = 1; k <= 6; ++k) {
    const std::string Item = "TreeEa" + std::to_string(k);
    const std::int32_t Base = InputWord(k);
    // The page's frames carry their texts with a blank at either end.
    const auto Trim = [](std::string T) {
      T.erase(0, T.find_first_not_of(' '));
      // For a text of blanks only, npos + 1 wraps to 0 and the result is empty.
      T.erase(T.find_last_not_of(' ') + 1);
      return T;
    };
    Add(Item, "Entradas Auxiliares", Base, Trim(InputGroup(k)), false);
    Add(Item, "Entradas Auxiliares", Base + 1, Trim(LogicGroup(k)), false);
    Add(Item, "Entradas Auxiliares", Base + 2, DelayCaption, true);
  }
  for (int k = 1; k <= 6; ++k) {
    Add("TreeSa" + std::to_string(k), "Saídas Auxiliares", OutputWord(k), OutputGroup(k), false);
  }
  return L;
}

// Serves both lists, with TabOrder as the function code. The word to write comes from Base alone.
void TAuxPages::earb0Click(int TabOrder) {
  if (FRows.Base < 0 || FRows.Base >= params::TParameterImage::Words) return;
  FImage.Parametro[FRows.Base] = static_cast<std::uint16_t>(TabOrder);
  // The open page tells which list to check again, since both lists arrive here.
  if (FModel["tabcontrol2"].ActivePage == "TabItem17") {
    CheckCode(FModel, "sarb", OutputButtons, TabOrder);
  } else {
    CheckCode(FModel, "earb", InputButtons, TabOrder);
  }
}

// Needs an input page to be open, as only then is Base + 1 a logic word. With output 1 open, Base
// is 55 and the next word is the function of output 2.
void TAuxPages::rbLog0Click() {
  FImage.Parametro[FRows.Base + 1] = 0;
  CheckOnly(FModel, {"rbLog0", "rbLog1"}, 0);
}

void TAuxPages::rbLog1Click() {
  FImage.Parametro[FRows.Base + 1] = 1;
  CheckOnly(FModel, {"rbLog0", "rbLog1"}, 1);
}

}  // namespace editor
