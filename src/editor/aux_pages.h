#pragma once

#include <cstdint>
#include <vector>

#include "app/form_model.h"
#include "app/start_texts.h"
#include "app/tool_bar.h"
#include "editor/page_area.h"
#include "editor/page_layout.h"
#include "editor/value_rows.h"
#include "params/parameter_image.h"

namespace editor {

// The auxiliary input and output pages and the three lists of choices the controller names
// itself: input functions, output functions and engine types. A list has one radio button per
// code; the controller says how many codes there are and sends their names.
class TAuxPages {
 public:
  static constexpr int InputButtons = 21;   // earb0 .. earb20
  static constexpr int OutputButtons = 16;  // sarb0 .. sarb15
  static constexpr int EngineButtons = 11;  // rbM0 .. rbM10

  TAuxPages(app::TFormModel& Model, app::TToolBar& ToolBar, const app::TStartTexts& Texts,
            params::TParameterImage& Image, TPageArea& PageArea, TValueRows& Rows);

  // The lists from the names and the counts Hold[13..15].
  void fillEaux();
  void fillSaux();
  void fillMotors();

  // Input page k and output page k (1..6): TreeEa1Click .. TreeEa6Click, TreeSa1Click ..
  void TreeEaClick(int k);
  void TreeSaClick(int k);
  // Every button of the input and output lists: its code goes into word Base.
  void earb0Click(int TabOrder);
  // The input's logic.
  void rbLog0Click();
  void rbLog1Click();

  // The words of the input and output pages: function, logic and delay of each input, the
  // function of each output.
  static std::vector<TPageWord> Layout();

 private:
  void fillEAgroup(int Own);

  app::TFormModel& FModel;
  app::TToolBar& FToolBar;
  const app::TStartTexts& FTexts;
  params::TParameterImage& FImage;
  TPageArea& FArea;
  TValueRows& FRows;
};

}  // namespace editor
