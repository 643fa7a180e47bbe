/*
 * Runs the two periodic maintenance pages: one edits three words of the parameter image, the other
 * sends a one-off confirmation to the controller. Opening either page resets the shared page area
 * and then brings its tab forward; the preferences page also loads its radio groups and its hours
 * row from the image. The radio handlers go through SetKind and SetAction, which change the image
 * and the form together and send no request themselves. Confirm leaves the image alone and writes
 * straight to a controller register.
 */
#include "editor/maintenance.h"

#include "app/controller_registers.h"
#include "editor/parameter_pages.h"

namespace editor {

namespace {
// The position of a button is the code it stands for, so reordering either list changes which
// choice a stored word shows.
constexpr std::initializer_list<const char*> Kinds = {"rbMnt0", "rbMnt1", "rbMnt2"};
constexpr std::initializer_list<const char*> Actions = {"rbMnB0", "rbMnB1"};
constexpr const char* Title = "Manutenção Periódica";
constexpr const char* KindCaption = "Intervala entre Revisões";
constexpr const char* HoursCaption = "Intervalo em Horas";
constexpr const char* ActionCaption = "Ação  \"Manutenção Vencida\"";
// The interval in hours: tens of hours in the word.
constexpr std::int32_t HoursMult = 10;
constexpr const char* HoursUnit = " Hs";
}  // namespace

TMaintenance::TMaintenance(app::TFormModel& Model, params::TParameterImage& Image,
                           TPageArea& PageArea, TValueRows& Rows,
                           params::TControllerRequests& Requests)
    : FModel(Model), FImage(Image), FArea(PageArea), FRows(Rows), FRequests(Requests) {
  FModel.Declare("manut1", app::Captioned("Preferências"));
  FModel.Declare("manut2", app::Captioned("Manutenção realizada"));
  // Preferences (TabItem14, which the window's start-up also shows).
  FModel.Declare("TabItem14");
  FModel.Declare("tituloManut", app::Captioned(Title));
  FModel.Declare("grpMnt", app::Captioned(KindCaption));
  FModel.Declare("rbMnt0", app::Captioned("Semestral"));
  FModel.Declare("rbMnt1", app::Captioned("Anual"));
  FModel.Declare("rbMnt2", app::Captioned("Por Horas Trabalhadas"));
  FModel.Declare("grpMnB", app::Captioned(ActionCaption));
  FModel.Declare("rbMnB0", app::Captioned("Nenhuma Ação"));
  FModel.Declare("rbMnB1", app::Captioned("Aviso na Tela"));
  // Starts hidden; manut1Click and SetKind show it while the kind is 2, the choice by working
  // hours.
  FModel.Declare("manutC", app::Hidden());
  FModel.Declare("capC14", app::Captioned(HoursCaption));
  for (const char* C : {"on14A", "Rectangle15", "c14", "c14A", "c14B"}) FModel.Declare(C);
  // The confirmation (TabItem20).
  FModel.Declare("TabItem20");
  FModel.Declare("aviso0", app::Captioned("AVISO!"));
  FModel.Declare("aviso1", app::Captioned("A manutenção periódica preventiva é muito importante "
                                          "para a vida útil do equipamento, "));
  FModel.Declare("aviso2", app::Captioned("portanto, jamais confirme a realização da manutenção "
                                          "sem que esta tenha sido realizada."));
  FModel.Declare(
      "aviso3",
      app::Captioned("Clique no botão abaixo para confirmar e marcar a próxima revisão."));
  FModel.Declare("Button4", app::Captioned("CONFIRMAR MANUTENÇÃO PERIÓDICA REALIZADA"));
}

void TMaintenance::manut1Click() {
  FArea.hidePar();
  FArea.ShowPage("TabItem14");
  // Kind, the first of the page's three consecutive words, is the base of the value rows. The
  // radio handlers here use fixed word numbers and do not depend on it.
  FRows.Base = Kind;
  const auto& P = FImage.Parametro;
  // A code outside the list is shown as choice 0, for example 7 checks rbMnt0, but the stored word
  // stays as it is until a button is clicked.
  CheckOnly(FModel, Kinds, P[Kind] == 2 ? 2 : P[Kind] == 1 ? 1 : 0);
  CheckOnly(FModel, Actions, P[Action] == 1 ? 1 : 0);
  FRows.Bind(RowA, Hours, "on14A", "c14", tipScaled, HoursMult, HoursUnit);
  // Limits take the same multiplier as the row, so a minVal of 25 reads as 250 hours.
  FModel["c14A"].Text = LimitText(FImage.minVal[Hours], tipScaled, HoursMult);
  FModel["c14B"].Text = LimitText(FImage.maxVal[Hours], tipScaled, HoursMult);
  FModel["manutC"].Visible = P[Kind] == 2;
}

std::vector<TPageWord> TMaintenance::Layout() {
  std::vector<TPageWord> L(3);
  const std::int32_t Words[] = {Kind, Hours, Action};
  const char* const Captions[] = {KindCaption, HoursCaption, ActionCaption};
  for (std::size_t N = 0; N < L.size(); ++N) {
    L[N].Word = Words[N];
    L[N].Item = "manut1";
    L[N].Title = Title;
    L[N].Caption = Captions[N];
  }
  // Of the three words, the hours are the one value row; the other two keep the defaults that mark
  // a choice.
  L[1].Row = true;
  L[1].Kind = tipScaled;
  L[1].Mult = HoursMult;
  L[1].Unit = HoursUnit;
  return L;
}

void TMaintenance::manut2Click() {
  FArea.hidePar();
  FArea.ShowPage("TabItem20");
}

void TMaintenance::SetKind(std::uint16_t Code) {
  FImage.Parametro[Kind] = Code;
  CheckOnly(FModel, Kinds, Code);
  FModel["manutC"].Visible = Code == 2;
}

void TMaintenance::SetAction(std::uint16_t Code) {
  FImage.Parametro[Action] = Code;
  CheckOnly(FModel, Actions, Code);
}

void TMaintenance::rbMnt0Click() {
  SetKind(0);
}

void TMaintenance::rbMnt1Click() {
  SetKind(1);
}

void TMaintenance::rbMnt2Click() {
  SetKind(2);
}

void TMaintenance::rbMnB0Click() {
  SetAction(0);
}

void TMaintenance::rbMnB1Click() {
  SetAction(1);
}

void TMaintenance::Button4Click() {
  Confirm();
}

bool TMaintenance::Confirm() {
  // The controller reads the confirmation as a key code; its echo is all there is to wait for.
  return FRequests.WriteSingle(reg::RemoteKey, Confirmation, [this] {
    // Runs after Confirm has returned, so this object must still exist by then. OnNotice is tested
    // at that moment, which lets a handler be set after the request was made.
    if (OnNotice) OnNotice(ConfirmedText);
  });
}

}  // namespace editor
