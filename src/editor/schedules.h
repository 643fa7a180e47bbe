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

// The three clock-driven pages on one shared tab: peak-tariff hours (words 119..122),
// periodic start (123..126) and service hours (127..129). Times are minutes after midnight
// in rows A (start) and B (end), whose fields step hours on their left half and minutes on
// their right half, round the clock; a days combo box and, on two pages, bit 0 of an option
// word complete a page.
class TSchedules {
 public:
  static constexpr std::uint16_t LastMinute = 1439;  // 23:59

  TSchedules(app::TFormModel& Model, app::TMainTimers& Timers, params::TParameterImage& Image,
             TPageArea& PageArea, TValueRows& Rows);

  void pontaClick();
  void periodicaClick();
  void servicoClick();

  // The days combo boxes: word Base + 2 := the index picked.
  void hpdiasChange(int ItemIndex);
  void ppdiasChange(int ItemIndex);
  // The option check box, with its new state: bit 0 of word Base + 3.
  void hpfailClick(bool Checked);
  // A click on the start or end field.
  void hinicioClick();
  void HfimClick();

  // The words of the three pages: start, end, days and, where there is one, the option bit.
  static std::vector<TPageWord> Layout();

 private:
  struct TPage;
  static const TPage Pages[3];
  void Build(const TPage& Page);
  void Days(int ItemIndex, const char* Combo);
  void Impose(std::int32_t Word);
  bool OnPage() const;

  app::TFormModel& FModel;
  app::TMainTimers& FTimers;
  params::TParameterImage& FImage;
  TPageArea& FArea;
  TValueRows& FRows;
};

}  // namespace editor
