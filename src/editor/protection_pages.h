#pragma once

#include <cstdint>
#include <vector>

#include "app/form_model.h"
#include "app/main_timers.h"
#include "editor/page_area.h"
#include "editor/page_layout.h"
#include "editor/value_rows.h"
#include "params/parameter_image.h"

namespace editor {

struct TSection;

// The four engine-protection pages (water temperature, oil pressure, fuel level, engine
// speed) on one shared tab: up to three value rows, the action, speed-sensor and cold-engine
// groups and one check box whose meaning each page gives.
class TProtectionPages {
 public:
  TProtectionPages(app::TFormModel& Model, app::TMainTimers& Timers, params::TParameterImage& Image,
                   TPageArea& PageArea, TValueRows& Rows);

  void TreeTempClick();
  void TreePresClick();
  void TreeFuelClick();
  void TreeRpmClick();

  void rbD0Click();
  void rbD1Click();
  void rbE0Click();
  void rbE1Click();
  void rbF0Click();
  void RbF1Click();
  void rbMF0Click();
  void rbMF1Click();
  // The shared check box, with the state it changed to.
  void boiaMeridChange(bool Checked);

  // The words these pages show, from the tables the pages are built from.
  static std::vector<TPageWord> Layout();

  std::uint8_t sensor = 0;    // 1 temperature, 2 oil pressure, 3 fuel level, 4 speed
  std::int32_t basePass = 0;  // the speed-sensor word's offset from Base

 private:
  void Show(int Page);
  void Build(std::int32_t Base, std::uint8_t Code, const char* Title,
             const std::vector<TSection>& Sections, bool WithNote);
  void Store(std::int32_t Word, std::uint16_t Value);

  app::TFormModel& FModel;
  app::TMainTimers& FTimers;
  params::TParameterImage& FImage;
  TPageArea& FArea;
  TValueRows& FRows;
};

}  // namespace editor
