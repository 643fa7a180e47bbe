/*
 * Ties the event check boxes to bits of four words in the parameter image. The image holds the
 * real state: EvChange writes one bit, Button12Click writes all four words, and defineEvents
 * redraws the boxes from them. Nothing is sent from here.
 */
#include "monitor/event_selection.h"

#include "editor/formatters.h"
#include "monitor/log_names.h"

namespace monitor {

TEventSelection::TEventSelection(app::TFormModel& Model, params::TParameterImage& Image)
    : FModel(Model), FImage(Image) {
  FModel.Declare("TabEventos");
  for (int N = 0; N < Boxes; ++N) FModel.Declare(BoxName(N));
  FModel.Declare("all", app::Captioned("Todos")).Checked = true;
  FModel.Declare("Button12", app::Captioned("Marcar todos"));
}

std::string TEventSelection::BoxName(int n) {
  return n == 0 ? "ev0" : "Ev" + std::to_string(n);
}

void TEventSelection::loadEventos() {
  // All 64 texts are filled, but only the first 60 have a box to show them.
  for (int N = 0; N < 64; ++N) evento[static_cast<std::size_t>(N)] = EventSelectionText(N);
  for (int N = 0; N < Boxes; ++N) FModel[BoxName(N)].Text = evento[static_cast<std::size_t>(N)];
}

void TEventSelection::regEventsClick() {
  FModel["tabcontrol2"].ActivePage = "TabEventos";
  Words = {FirstWord, FirstWord + 1, FirstWord + 2, FirstWord + 3};
  defineEvents();
}

void TEventSelection::defineEvents() {
  // The reserved boxes too: a box left as it was would hide a bit that "Marcar todos" or the
  // controller set, and the page would not show what goes to the controller.
  for (int N = 0; N < Boxes; ++N) {
    // Box 37 is bit 5 of Words[2], that is word 132.
    FModel[BoxName(N)].Checked =
        editor::bitTest(FImage.Parametro[static_cast<std::size_t>(Words[N / 16])], N % 16);
  }
}

void TEventSelection::EvChange(int TabOrder, bool Checked) {
  if (TabOrder < 0 || TabOrder >= Boxes) return;
  FModel[BoxName(TabOrder)].Checked = Checked;
  const int Group = TabOrder / 16;
  auto& Word = FImage.Parametro[static_cast<std::size_t>(Words[static_cast<std::size_t>(Group)])];
  Word = editor::bitSet(Word, TabOrder - 16 * Group, Checked);
}

void TEventSelection::allChange(bool Checked) {
  FModel["all"].Checked = Checked;
  // The caption announces what the next Button12Click will do; the words themselves stay unchanged
  // until then.
  FModel["Button12"].Text = Checked ? "Marcar todos" : "Desmarcar todos";
}

void TEventSelection::Button12Click() {
  Words = {FirstWord, FirstWord + 1, FirstWord + 2, FirstWord + 3};
  // The full mask also sets bits 12 to 15 of word 133, which have no box.
  const std::uint16_t Value = FModel["all"].Checked ? 0xFFFF : 0;
  for (int W : Words) FImage.Parametro[static_cast<std::size_t>(W)] = Value;
  defineEvents();
}

}  // namespace monitor
