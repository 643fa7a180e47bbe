#pragma once

#include <QWidget>
#include <cstdint>
#include <utility>
#include <vector>

#include "ui/editor_pages.h"

namespace editor {
class TCurveEditor;
}

namespace ui {

// The curve editor's graph: 25 points in 20 px columns over the resistance axis (0..900 ohm,
// top is 900) and the quantity's axis (0..120). Positions are the core's own pixels, so the
// graph is drawn at their scale and hands the mouse to the core in column coordinates. The
// axis labels are children named as the core's controls, so the binder gives them their
// texts. The points themselves are read from the core when painting: their model records
// are the core's, and no widget carries those names.
class TCurveGraph : public QWidget {
  Q_OBJECT
 public:
  static constexpr int Left = 64, Top = 14, Column = 20, Circle = 11, Strip = 265;

  explicit TCurveGraph(QWidget* Parent = nullptr);
  void Attach(editor::TCurveEditor& Curve, TRun Run);
  // Repaints when the points moved or changed colour since the last paint.
  void Follow();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;
  void wheelEvent(QWheelEvent*) override;

 private:
  int ColumnAt(QPointF At) const;
  void Hover(int k);
  // Each point's position and colour, as last painted.
  using TPicture = std::vector<std::pair<float, std::uint32_t>>;
  TPicture Snapshot() const;

  editor::TCurveEditor* FCurve = nullptr;
  TRun FRun;
  int FHover = -1;
  int FGrab = -1;  // the column that has the mouse while a point is dragged
  TPicture FDrawn;
};

}  // namespace ui
