#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/form_model.h"
#include "params/parameter_image.h"

namespace monitor {

// The controller's choice of events to log: 60 check boxes over the bits of words 130..133,
// sent with the parameter image.
class TEventSelection {
 public:
  static constexpr int Boxes = 60, Named = 47, FirstWord = 130;

  TEventSelection(app::TFormModel& Model, params::TParameterImage& Image);

  static std::string BoxName(int n);  // ev0, Ev1 .. Ev59

  void loadEventos();
  void regEventsClick();
  void defineEvents();
  // A box changed (ev0Change, Ev16Change, Ev32Change, Ev48Change by its group).
  void EvChange(int TabOrder, bool Checked);
  void allChange(bool Checked);
  void Button12Click();

  std::array<std::string, 64> evento;
  std::array<int, 4> Words{FirstWord, FirstWord + 1, FirstWord + 2, FirstWord + 3};

 private:
  app::TFormModel& FModel;
  params::TParameterImage& FImage;
};

}  // namespace monitor
