#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/form_model.h"
#include "app/start_texts.h"
#include "editor/page_area.h"
#include "params/parameter_image.h"

namespace editor {

// A holiday entry: month x 32 + day (month in bits 5..8, day in bits 0..4).
std::uint16_t makeFer(int dia, int mes);
// Day in bits 8..12, month in bits 0..7.
std::uint16_t unmakeFer(std::uint16_t valor);

// The holiday calendar: a month at a time, a button per day, the marked days being the
// controller's holidays of that month. Entries 0..14 of the table hold up to fifteen
// holidays in the order they were added; word 15 holds three options that suspend the clock's
// work on holidays. Every change lands in the table at once; the change tracking sends it.
class THolidayCalendar {
 public:
  static constexpr int Entries = params::TParameterImage::HolidayEntries;
  static constexpr int Options = 15;          // the options word of the table
  static constexpr std::uint32_t Normal = 0;  // the day buttons' own text colour
  static constexpr std::uint32_t Mark = 0xFFFE0101;
  static constexpr std::uint32_t Arrow = 0xFFFDFBFB;
  static constexpr const char* TableFull =
      "A tabela já tem 15 feriados: desmarque um feriado antes de marcar outro.";

  THolidayCalendar(app::TFormModel& Model, const app::TStartTexts& Texts,
                   params::TParameterImage& Image, TPageArea& PageArea);

  // The day button whose caption is the day (1..31).
  static std::string DayButton(int Day);

  void feriadosClick();
  void nextClick();
  void prevClick();
  // A day button, by its caption: marks or unmarks that day of the month shown.
  void SpeedButton1Click(int Day);
  // The options, with the boxes' new states.
  void hpFerChange(bool Checked);
  void ppFerChange(bool Checked);
  void HsFerChange(bool Checked);

  // Rebuilds the month table and the holiday count from the table.
  void showFer();
  // A new table arrived from the controller: rebuild, and the page shows it if it is open.
  void TableArrived();

  // For month m (1..12) at month[m - 1]: its entries in table order, then zeros.
  std::array<std::array<std::uint16_t, Entries>, 12> month{};
  std::uint8_t mes = 0;  // the month shown, 1..12 once the page was opened

 private:
  void ShowMonth();
  void ShowOptions();
  void Option(int Bit, const char* Box, bool Checked);
  void Full(bool Shown);

  app::TFormModel& FModel;
  const app::TStartTexts& FTexts;
  params::TParameterImage& FImage;
  TPageArea& FArea;
};

}  // namespace editor
