#pragma once

#include <QAbstractTableModel>
#include <cstdint>

#include "diagnostics/frame_ring.h"

namespace ui {

// The traffic monitor's table: a row a frame of a ring, oldest first. It reads the ring as it
// is, row N being the frame numbered First + N; rows come and go only when Follow is called,
// so a view between two calls shows the same frames (with their latest outcomes), and a frame
// the ring dropped meanwhile shows as an empty row until then.
class TTrafficModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum TColumn { ColTime, ColDirection, ColFunction, ColOutcome, ColBytes, ColumnCount };
  // The bytes shown in a cell, about what its width holds; the whole frame is in its tool tip.
  static constexpr std::size_t BytesShown = 24;

  explicit TTrafficModel(QObject* Parent = nullptr) : QAbstractTableModel(Parent) {}

  // Shows Ring from now on (the live one, or a copy of it taken when the monitor paused); a
  // ring that holds the frames shown keeps the rows as they are. Returns what Follow does.
  int SetRing(const diag::TFrameRing* Ring);
  // Takes in what changed in the ring since the last call: rows dropped at the top, rows
  // added at the bottom, the outcomes of those kept. How many rows went from the top (so a
  // view scrolled up can keep its place), or -1 when the table started over.
  int Follow();

  int rowCount(const QModelIndex& Parent = {}) const override;
  int columnCount(const QModelIndex& Parent = {}) const override;
  QVariant data(const QModelIndex& Index, int Role) const override;
  QVariant headerData(int Section, Qt::Orientation Orientation, int Role) const override;

 private:
  const diag::TFrameRecord* Row(int Index) const;
  void StartOver();

  const diag::TFrameRing* FRing = nullptr;
  std::uint64_t FFirst = 0;  // the number of the frame in row 0
  int FRows = 0;
};

}  // namespace ui
