/*
 * Keeps the chosen kind of curve in the dialog's form model. A click on a picture goes through
 * Choose, which composes the explanation, enables OK and stores the kind in the Sensor control's
 * Checked flag; OK then closes the dialog and hands that flag to OnOK. A phrase set with
 * passaString counts from the next picture click on.
 */
#include "editor/sensor_dialog.h"

namespace editor {

TForm2::TForm2() {
  Model.Declare("Form2", app::Captioned("Novo Sensor", false));
  Model.Declare("Label3", app::Captioned("Novo Sensor"));
  Model.Declare("Image1", app::Captioned("Curva Diretamente Proporcional"));
  Model.Declare("Image2", app::Captioned("Curva Inversamente Proporcional"));
  Model.Declare("Label4", app::Hidden());
  Model.Declare("Sensor", app::Hidden());
  Model.Declare("tipoSensor", app::Hidden());
  Model.Declare("Button1", app::Captioned("Cancelar"));
  Model.Declare("Button2", app::Captioned("OK")).Enabled = false;
}

void TForm2::passaString(const std::string& Phrase) {
  FPhrase = Phrase;
}

void TForm2::ShowModal() {
  Model["Form2"].Visible = true;
}

void TForm2::Choose(const char* Start, bool Inverse) {
  // Start ends in a space so that the phrase follows directly: "Aumenta a resistência, aumenta a
  // temperatura".
  FExplanation = Start + FPhrase;
  auto& Label = Model["Label4"];
  Label.Text = FExplanation;
  Label.Visible = true;
  Model["Button2"].Enabled = true;
  Model["Sensor"].Checked = Inverse;
}

void TForm2::Image1Click() {
  Choose("Aumenta a resistência, aumenta ", false);
}

void TForm2::Image2Click() {
  Choose("Diminui a resistência, aumenta ", true);
}

void TForm2::Button1Click() {
  Close();
}

void TForm2::Button2Click() {
  // OK is offered only once a kind of curve was chosen.
  if (!Model["Button2"].Enabled) return;
  const bool Inverse = Model["Sensor"].Checked;
  // Closing comes before the callback, so an OnOK that opens the dialog again does not find it
  // hidden afterwards.
  Close();
  if (OnOK) OnOK(Inverse);
}

void TForm2::Close() {
  Model["Form2"].Visible = false;
}

void TForm2::Slide(const std::string& Image, double X) {
  if (Image == "Image1" || Image == "Image2") Model[Image].X = X;
}

void TForm2::ImageMouseEnter(const std::string& Image) {
  Slide(Image, Lit);
}

void TForm2::ImageMouseLeave(const std::string& Image) {
  Slide(Image, Rest);
}

void TForm2::ImageMouseDown(const std::string& Image) {
  Slide(Image, Rest);
}

void TForm2::ImageMouseUp(const std::string& Image) {
  Slide(Image, Lit);
}

}  // namespace editor
