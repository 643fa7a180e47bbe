#pragma once

#include <cstdint>
#include <vector>

#include "app/form_model.h"
#include "app/main_timers.h"
#include "app/tool_bar.h"
#include "editor/curve_editor.h"
#include "editor/page_area.h"
#include "editor/page_layout.h"
#include "editor/value_rows.h"
#include "params/parameter_image.h"

namespace editor {

// The three analog input pages: each input gets a sensor type, and a quantity (temperature,
// pressure, level) may be measured by one input only, in its fixed or its custom form.
// Words 91, 92 and 93 hold the types of inputs 1, 2 and 3:
//   0 "Desativada", 1/2 temperature PT100/custom, 3/4 pressure 0-10 bar/custom,
//   5/6 level MeridLSR/custom.
class TAnalogInputs {
 public:
  static constexpr int Types = 7;  // rb0 .. rb6

  TAnalogInputs(app::TFormModel& Model, app::TToolBar& ToolBar, app::TMainTimers& Timers,
                params::TParameterImage& Image, TPageArea& PageArea, TValueRows& Rows,
                TCurveEditor& Curve);

  // TreeAn1Click .. TreeAn3Click.
  void TreeAnClick(int k);
  // rb0Click .. rb6Click: the type of the input shown.
  void rbClick(int Code);
  // The type buttons for the shown input (val) beside the two others (val2, val3).
  void sensoreCheck(std::uint16_t val, std::uint16_t val2, std::uint16_t val3);

  // The type word of each input page.
  static std::vector<TPageWord> Layout();

  // The other two inputs' words of the page shown.
  std::int32_t base2 = 0, base3 = 0;

 private:
  app::TFormModel& FModel;
  app::TToolBar& FToolBar;
  app::TMainTimers& FTimers;
  params::TParameterImage& FImage;
  TPageArea& FArea;
  TValueRows& FRows;
  TCurveEditor& FCurve;
};

}  // namespace editor
