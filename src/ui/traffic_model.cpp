/*
 * Presents a ring of numbered frames as a table by keeping a window of numbers, from FFirst for
 * FRows rows. Follow compares that window with what the ring holds now and tells the views the
 * smallest change, or starts over when the two do not join up. Cells are read from the ring at the
 * moment a view asks, so nothing is copied here, and the ring must stay alive while it is set.
 */
#include "ui/traffic_model.h"

#include <QBrush>
#include <QColor>
#include <QFontDatabase>
#include <algorithm>

#include "diagnostics/trace_text.h"
#include "diagnostics/traffic_texts.h"

namespace ui {

// No reset here: Follow compares frame numbers, so a copy of the same ring keeps the rows. A null
// ring counts as an empty one and clears the table.
int TTrafficModel::SetRing(const diag::TFrameRing* Ring) {
  FRing = Ring;
  return Follow();
}

void TTrafficModel::StartOver() {
  beginResetModel();
  FRows = 0;
  FFirst = 0;
  if (FRing && FRing->Size() > 0) {
    FFirst = FRing->At(0).Sequence;
    FRows = static_cast<int>(FRing->Size());
  }
  endResetModel();
}

// Example: rows show frames 100 to 109 and the ring now holds 103 to 114. OldEnd is 110 and NewEnd
// 115, so 3 rows go from the top and 5 come at the bottom; 7 are kept, and rows 5 and 6 (frames
// 108 and 109) are announced as changed.
int TTrafficModel::Follow() {
  const std::size_t Size = FRing ? FRing->Size() : 0;
  const std::uint64_t OldEnd = FFirst + static_cast<std::uint64_t>(FRows);
  const std::uint64_t NewFirst = Size > 0 ? FRing->At(0).Sequence : OldEnd;
  const std::uint64_t NewEnd = NewFirst + Size;
  // Frames are numbered one after the other, so the ring now either continues the rows shown
  // (some gone from the top, some new at the bottom) or holds other frames altogether: a new
  // connection, "Limpar", or more new frames than it keeps.
  const bool Continues =
      FRows > 0 && Size > 0 && NewFirst >= FFirst && NewFirst <= OldEnd && NewEnd >= OldEnd;
  // A ring that starts exactly at OldEnd still continues, with all old rows dropped; one number
  // later there is a gap and the table starts over. It also does when the ring ends before the
  // rows shown. Empty before and after is no change, hence 0.
  if (!Continues) {
    if (FRows == 0 && Size == 0) return 0;
    StartOver();
    return -1;
  }
  const int Dropped = static_cast<int>(NewFirst - FFirst);
  if (Dropped > 0) {
    // The first number and the row count must change together, between begin and end, as Qt's
    // views expect; otherwise row N would name another frame.
    beginRemoveRows({}, 0, Dropped - 1);
    FFirst = NewFirst;
    FRows -= Dropped;
    endRemoveRows();
  }
  const int Added = static_cast<int>(NewEnd - OldEnd);
  if (Added > 0) {
    beginInsertRows({}, FRows, FRows + Added - 1);
    FRows += Added;
    endInsertRows();
  }
  // A frame's outcome changes only until the next ones come: a query's with its reply or
  // its end, a reply's when its transaction ends. Rows further up stay as they were drawn.
  const int Kept = FRows - Added;
  // Nothing is announced when every old row has just been dropped; with a single one kept, the
  // range starts at row 0.
  if (Kept > 0) {
    emit dataChanged(index(std::max(0, Kept - 2), 0), index(Kept - 1, ColumnCount - 1));
  }
  return Dropped;
}

int TTrafficModel::rowCount(const QModelIndex& Parent) const {
  // A table's cells have no children, so a valid parent has no rows.
  return Parent.isValid() ? 0 : FRows;
}

int TTrafficModel::columnCount(const QModelIndex& Parent) const {
  return Parent.isValid() ? 0 : ColumnCount;
}

// Looks the frame up by number, not by place in the ring, since places shift as old frames go. The
// result can be null, and callers must check it.
const diag::TFrameRecord* TTrafficModel::Row(int Index) const {
  if (!FRing || Index < 0 || Index >= FRows) return nullptr;
  return FRing->Find(FFirst + static_cast<std::uint64_t>(Index));
}

QVariant TTrafficModel::data(const QModelIndex& Index, int Role) const {
  const diag::TFrameRecord* R = Row(Index.row());
  if (!R) return {};
  const auto Text = [](const std::string& S) { return QString::fromStdString(S); };
  switch (Role) {
    case Qt::DisplayRole:
      switch (Index.column()) {
        case ColTime:
          return Text(diag::TimeOfDay(R->Time));
        case ColDirection:
          return Text(diag::DirectionLabel(*R));
        case ColFunction:
          return Text(diag::FunctionLabel(R->Summary));
        case ColOutcome:
          return Text(diag::OutcomeLabel(*R));
        case ColBytes:
          return Text(diag::HexPreview(*R, BytesShown));
      }
      break;
    case Qt::ToolTipRole:
      if (Index.column() == ColBytes) {
        return Text(std::to_string(R->Bytes.size()) + " bytes: " + diag::HexBytes(*R));
      }
      break;
    case Qt::FontRole:
      if (Index.column() == ColBytes) {
        // Asked of the system once, at the first use, as views request the font for each cell they
        // paint.
        static const QFont Fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        return Fixed;
      }
      break;
    case Qt::ForegroundRole:
      // Trouble is tested first, so it colours the whole row, the direction cell included;
      // otherwise only the direction of a received frame gets its blue.
      if (diag::IsTrouble(R->Outcome)) return QBrush(QColor(0xB0, 0x20, 0x20));
      if (Index.column() == ColDirection && !R->Sent) return QBrush(QColor(0x1E, 0x60, 0xA0));
      break;
    case Qt::BackgroundRole:
      if (diag::IsTrouble(R->Outcome)) return QBrush(QColor(0xFD, 0xEC, 0xEC));
      break;
    default:
      break;
  }
  return {};
}

QVariant TTrafficModel::headerData(int Section, Qt::Orientation Orientation, int Role) const {
  if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole) return {};
  switch (Section) {
    case ColTime:
      return QStringLiteral("Hora");
    case ColDirection:
      return QStringLiteral("Sentido");
    case ColFunction:
      return QString::fromUtf8("Função");
    case ColOutcome:
      return QStringLiteral("Resultado");
    case ColBytes:
      return QStringLiteral("Bytes");
  }
  return {};
}

}  // namespace ui
