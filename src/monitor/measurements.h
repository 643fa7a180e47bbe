#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace monitor {

// The measurement rows of the status page and which status words each model fills them
// from. A cell is named "st" + row + column ("stRedeFF1"); a row's caption "st" + row.
enum class TScale { Tenths, Hundredths };

struct TMeasureRow {
  const char* Row;      // RedeHz, RedeFF, RedeFN, GerHz, GerFF, GerFN, CargaA, kW, kVAr, kVA, FP
  const char* Caption;  // as the page shows it
  int Columns;          // 1 for a frequency, 3 for the phases
  TScale Scale;
  const char* Unit;  // appended to the value ("Hz" for frequencies)
};
std::span<const TMeasureRow> MeasureRows();

// One model's table: for each row of MeasureRows(), the Registro index of each column, or
// -1 where the model shows nothing.
using TModelTable = std::array<std::array<int, 3>, 11>;
// The table of a model code, or nullptr for a model whose measurements are not shown.
const TModelTable* ModelTable(std::uint16_t ModelCode);

// The Registro index a model shows in a row's column (1..3), or -1 where it shows nothing
// there (a model whose measurements are not shown shows nothing anywhere).
int MeasureWord(std::uint16_t ModelCode, std::string_view Row, int Column);

std::string CellName(const TMeasureRow& Row, int Column);  // Column 1..3
// A status word as the page writes it: tenths "220,5", hundredths "0,93", plus the unit.
std::string MeasureText(std::uint16_t Value, const TMeasureRow& Row);

}  // namespace monitor
