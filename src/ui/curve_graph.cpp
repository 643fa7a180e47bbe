/*
 * Draws the sensor curve and turns mouse events into calls on the core's curve editor, which holds
 * the points. The constructor places the axis labels, and Attach supplies the editor and the
 * runner through which handlers are called; until then the plot is an empty grid. Painting records
 * what it drew, and Follow compares that record with the core's points to decide on a repaint. A
 * press on a circle grabs its column until the left button is released, and hovering is suspended
 * meanwhile.
 */
#include "ui/curve_graph.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "editor/curve_editor.h"

namespace ui {

namespace {
constexpr int Points = editor::TCurveEditor::Points;
constexpr int Ohms = 10;      // Res0 .. Res9: 0 .. 900 ohm
constexpr int Scale = 13;     // esc0, Esc1 .. Esc12: every other point
constexpr double Half = 5.5;  // from a circle's top to its centre

// The pixel row of a resistance in tenths of an ohm, as the circles' tops measure it.
double RowOf(double Tenths) {
  // 0 ohm gives row 250 and 900 ohm, 9000 tenths, gives 250 - 250 = 0, so larger resistances lie
  // higher.
  return 250.0 - Tenths / 36.0;
}
}  // namespace

TCurveGraph::TCurveGraph(QWidget* Parent) : QWidget(Parent) {
  // Without tracking, Qt reports moves just while a button is held, and hovering would not work.
  setMouseTracking(true);
  setFixedSize(sizeHint());
  for (int k = 0; k < Ohms; ++k) {
    auto* L = new QLabel(this);
    L->setObjectName("Res" + QString::number(k));
    L->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L->setGeometry(0, int(Top + RowOf(k * 1000.0) + Half) - 8, Left - 8, 16);
  }
  for (int j = 0; j < Scale; ++j) {
    auto* L = new QLabel(this);
    L->setObjectName(j == 0 ? QString("esc0") : "Esc" + QString::number(j));
    L->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Label j is centred under point 2j: for j = 1 the centre is 64 + 40 + 10 = 114, so the
    // 48-pixel label starts at 90.
    L->setGeometry(Left + 2 * j * Column + Column / 2 - 24, Top + Strip + 4, 48, 16);
  }
  for (auto* L : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) L->setProperty("role", "axis");
}

void TCurveGraph::Attach(editor::TCurveEditor& Curve, TRun Run) {
  // The graph keeps a pointer, so the editor must outlive its use here.
  FCurve = &Curve;
  FRun = std::move(Run);
}

QSize TCurveGraph::sizeHint() const {
  return {Left + Points * Column + 28, Top + Strip + 24};
}

TCurveGraph::TPicture TCurveGraph::Snapshot() const {
  TPicture S;
  if (!FCurve) return S;
  for (int k = 0; k < Points; ++k) S.emplace_back(FCurve->Y(k), FCurve->Colour(k));
  return S;
}

void TCurveGraph::Follow() {
  if (Snapshot() != FDrawn) update();
}

int TCurveGraph::ColumnAt(QPointF At) const {
  const double X = At.x() - Left, Y = At.y() - Top;
  // Negative values are refused before the conversion, since int() cuts -0.5 to 0 and would report
  // the first column.
  if (X < 0 || Y < 0 || Y >= Strip) return -1;
  const int k = int(X / Column);
  return k < Points ? k : -1;
}

void TCurveGraph::paintEvent(QPaintEvent*) {
  // Recorded at paint time, so Follow compares with what is really on the screen.
  FDrawn = Snapshot();
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  const QRectF Plot(Left, Top, Points * Column, Strip);
  P.fillRect(Plot, QColor("#ffffff"));
  if (FHover >= 0)
    P.fillRect(QRectF(Left + FHover * Column, Top, Column, Strip), QColor("#e8f0fb"));
  P.setPen(QPen(QColor("#e1e6ec"), 1));
  for (int k = 0; k < Ohms; ++k) {
    const double Y = Top + RowOf(k * 1000.0) + Half;
    P.drawLine(QPointF(Left, Y), QPointF(Plot.right(), Y));
  }
  for (int j = 0; j < Scale; ++j) {
    const double X = Left + 2 * j * Column + Column / 2.0;
    P.drawLine(QPointF(X, Top), QPointF(X, Plot.bottom()));
  }
  P.setPen(QPen(QColor("#9aa5b1"), 1));
  P.setBrush(Qt::NoBrush);
  P.drawRect(Plot);
  if (!FCurve) return;
  // The core keeps every point on the graph; a stray value is still drawn inside it.
  const auto Centre = [this](int k) {
    const double Y = std::clamp<double>(FCurve->Y(k), editor::CurveTop, editor::CurveBottom);
    return QPointF(Left + k * Column + Column / 2.0, Top + Y + Half);
  };
  QPainterPath Line(Centre(0));
  for (int k = 1; k < Points; ++k) Line.lineTo(Centre(k));
  P.setPen(QPen(QColor("#1565c0"), 2));
  P.drawPath(Line);
  P.setPen(QPen(QColor("#5a4a00"), 1));
  for (int k = 0; k < Points; ++k) {
    P.setBrush(QColor::fromRgba(FCurve->Colour(k)));
    P.drawEllipse(Centre(k), Circle / 2.0, Circle / 2.0);
  }
}

void TCurveGraph::Hover(int k) {
  if (k == FHover || !FCurve) return;
  const int Was = FHover;
  FHover = k;
  // The core hears of the column left before the one entered; -1 stands for no column and is not
  // passed on.
  if (Was >= 0) FRun([this, Was] { FCurve->ImageMouseLeave(Was); });
  if (k >= 0) FRun([this, k] { FCurve->ImageMouseEnter(k); });
  update();
}

void TCurveGraph::mouseMoveEvent(QMouseEvent* E) {
  if (!FCurve) return;
  const QPointF At = E->position();
  if (FGrab >= 0) {
    // The grabbing column has the mouse wherever it goes, as the point must follow it.
    const int k = FGrab;
    // X counts from the grabbed column's left edge and may leave 0..20: in column 3, a pointer at
    // 150 gives 150 - 64 - 60 = 26.
    const float X = float(At.x() - Left - k * Column), Y = float(At.y() - Top);
    FRun([this, k, X, Y] { FCurve->barMouseMove(k, X, Y); });
    repaint();  // at once: the point moves with the hand, not a frame later
    return;
  }
  Hover(ColumnAt(At));
}

void TCurveGraph::mousePressEvent(QMouseEvent* E) {
  if (!FCurve || E->button() != Qt::LeftButton) return;
  const int k = ColumnAt(E->position());
  if (k < 0) return;
  // The distance from the circle's top to the pointer, 0 to 11, tells the core where the circle
  // was taken hold of.
  const double Offset = E->position().y() - Top - FCurve->Y(k);
  if (Offset < 0 || Offset > Circle) return;  // only the circle takes the point
  FGrab = k;
  FRun([this, k, Offset] { FCurve->CircleMouseDown(k, float(Offset)); });
}

void TCurveGraph::mouseReleaseEvent(QMouseEvent* E) {
  if (!FCurve || E->button() != Qt::LeftButton || FGrab < 0) return;
  const int k = FGrab;
  FGrab = -1;
  FRun([this, k] { FCurve->CircleMouseUp(k); });
  // Hovering stood still during the drag, so it catches up with the column now under the pointer,
  // or with none.
  Hover(ColumnAt(E->position()));
}

void TCurveGraph::leaveEvent(QEvent*) {
  if (FGrab < 0) Hover(-1);
}

void TCurveGraph::wheelEvent(QWheelEvent* E) {
  // Accepted before the checks, so that turning the wheel over the graph does not scroll an area
  // around it.
  E->accept();
  const int k = ColumnAt(E->position());
  const int Delta = E->angleDelta().y();
  if (!FCurve || k < 0 || Delta == 0) return;
  FRun([this, k, Delta] { FCurve->ImageMouseWheel(k, Delta); });
}

}  // namespace ui
