#pragma once

#include <functional>
#include <string>

#include "app/form_model.h"

namespace editor {

// The "Novo Sensor" dialog: the technician says whether the new sensor's resistance rises or
// falls with its quantity, and OK starts a flat curve of that kind. It is a window of its own,
// so it keeps its own controls (its Image1 is not the main window's download button). It is
// made once and reused: the choice and the explanation stay from one opening to the next.
class TForm2 {
 public:
  // The picture buttons show the left half of a strip twice their width; hovered or released
  // they show the right half.
  static constexpr double Rest = 0, Lit = -217;

  TForm2();

  // The quantity the explanation speaks of ("a temperatura", "a pressão", "o nível").
  void passaString(const std::string& Phrase);
  // Opens the dialog; it stays open until OK or Cancelar.
  void ShowModal();
  bool Showing() const { return Model["Form2"].Visible; }

  void Image1Click();   // "Curva Diretamente Proporcional"
  void Image2Click();   // "Curva Inversamente Proporcional"
  void Button1Click();  // Cancelar
  void Button2Click();  // OK
  // Mouse feedback of the two picture buttons ("Image1" or "Image2").
  void ImageMouseEnter(const std::string& Image);
  void ImageMouseLeave(const std::string& Image);
  void ImageMouseDown(const std::string& Image);
  void ImageMouseUp(const std::string& Image);

  const std::string& Phrase() const { return FPhrase; }
  const std::string& Explanation() const { return FExplanation; }

  // OK, with the choice: true for a curve whose resistance falls as the quantity rises.
  std::function<void(bool Sensor)> OnOK;

  app::TFormModel Model;

 private:
  void Choose(const char* Start, bool Inverse);
  void Slide(const std::string& Image, double X);
  void Close();

  std::string FPhrase = "a temperatura";
  std::string FExplanation;
};

}  // namespace editor
