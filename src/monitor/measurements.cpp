/*
 * Maps a model code, a row name and a column to the status word that holds the measurement, and
 * formats the word's value. The model code picks one of three tables, the row's position in Rows
 * picks the entry, and the column picks the index in it. All of it is constant data, so there is
 * no state and no order of calls.
 */
#include "monitor/measurements.h"

#include "editor/formatters.h"

namespace monitor {

namespace {

// The position of a row here is its index in each model table, so a row added or moved here must
// be added or moved in all of them.
constexpr TMeasureRow Rows[] = {
    {"RedeHz", "Rede", 1, TScale::Tenths, "Hz"}, {"RedeFF", "V FF", 3, TScale::Tenths, ""},
    {"RedeFN", "V FN", 3, TScale::Tenths, ""},   {"GerHz", "Gerador", 1, TScale::Tenths, "Hz"},
    {"GerFF", "V FF", 3, TScale::Tenths, ""},    {"GerFN", "V FN", 3, TScale::Tenths, ""},
    {"CargaA", "A", 3, TScale::Tenths, ""},      {"kW", "kW", 3, TScale::Tenths, ""},
    {"kVAr", "kVAr", 3, TScale::Tenths, ""},     {"kVA", "kVA", 3, TScale::Tenths, ""},
    {"FP", "FP", 3, TScale::Hundredths, ""},
};

constexpr int No = -1;
constexpr std::array<int, 3> One(int A) {
  return {A, No, No};
}
constexpr std::array<int, 3> Three(int A) {
  return {A, A + 1, A + 2};
}
constexpr std::array<int, 3> None = {No, No, No};

// Rows in the order of Rows above.
constexpr TModelTable Full = {One(13),   Three(10), Three(42), One(17),   Three(14), Three(45),
                              Three(18), Three(55), Three(58), Three(68), Three(61)};
constexpr TModelTable GeneratorOnly = {None,      None,      None,      One(17),
                                       Three(14), Three(45), Three(18), Three(55),
                                       Three(58), Three(68), Three(61)};
// One(14) fills only the first of GerFF's three columns: for 0x6805 column 1 gives word 14 and
// column 2 gives -1, while 0x6804 gives 14 and 15.
constexpr TModelTable Basic = {One(13), Three(10), None, One(17), One(14), None,
                               One(18), None,      None, None,    None};

}  // namespace

std::span<const TMeasureRow> MeasureRows() {
  return Rows;
}

const TModelTable* ModelTable(std::uint16_t ModelCode) {
  switch (ModelCode) {
    case 0x6804:  // TorvanD
    case 0x6807:  // TorvanC
      return &Full;
    case 0x6803:  // TorvanF
      return &GeneratorOnly;
    case 0x6805:  // TorvanB
      return &Basic;
    default:
      return nullptr;
  }
}

int MeasureWord(std::uint16_t ModelCode, std::string_view Row, int Column) {
  const TModelTable* Table = ModelTable(ModelCode);
  // Columns count from 1 but the arrays from 0, so the range is checked before the subtraction
  // below.
  if (!Table || Column < 1 || Column > 3) return No;
  for (std::size_t I = 0; I < std::size(Rows); ++I) {
    if (Row == Rows[I].Row) return (*Table)[I][static_cast<std::size_t>(Column - 1)];
  }
  return No;
}

std::string CellName(const TMeasureRow& Row, int Column) {
  return std::string("st") + Row.Row + std::to_string(Column);
}

std::string MeasureText(std::uint16_t Value, const TMeasureRow& Row) {
  return editor::floattostr(Value, Row.Scale == TScale::Tenths ? 1 : 2) + Row.Unit;
}

}  // namespace monitor
