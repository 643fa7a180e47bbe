/*
 * Draws the window's instruments: gauges, hour-meter columns, lamps, switch symbols, coloured
 * texts, panel keys and an arrow. Where a class paints itself from a control record, Draw keeps
 * just the values it needs and asks for a repaint when they change, and paintEvent later works
 * from those values and the widget's current size. A value that paintEvent uses must therefore
 * also take part in Draw's comparison, or its changes stay unseen. The arrow takes no record and
 * depends on its size alone.
 */
#include "ui/gauge_widgets.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/role_style.h"

namespace ui {

namespace {
const QColor Track(0xE3, 0xE8, 0xEE);
const QColor Needle(0x2E, 0x86, 0x8A);
const QColor Progress(0x1E, 0x80, 0x1E);

// A stroke is centred on its path, so the square is smaller by one pen width to keep the stroke
// inside the widget: 110 by 110 with a pen of 10 gives a side of 100 at offset 5.
QRectF Square(const QWidget& W, double Pen) {
  const double Side = std::min(W.width(), W.height()) - Pen;
  return QRectF((W.width() - Side) / 2, (W.height() - Side) / 2, Side, Side);
}

// Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock.
int Sixteenths(double Degrees) {
  return static_cast<int>(std::lround(Degrees * 16));
}

// fromRgba keeps the alpha byte of the 0xAARRGGBB value, which the plain QColor constructor for
// such a number would ignore.
QColor Argb(quint32 C) {
  return QColor::fromRgba(C);
}
}  // namespace

TRoundGauge::TRoundGauge(QWidget* Parent) : QWidget(Parent) {
  setMinimumSize(110, 110);
}

void TRoundGauge::Draw(const app::TControl& C) {
  if (C.EndAngle == FEndAngle) return;
  FEndAngle = C.EndAngle;
  update();
}

void TRoundGauge::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  // The stroke grows with the shorter side but never gets thinner than 8: a side of 110 gives 10,
  // a side of 66 would give 6 and is raised to 8.
  const double Pen = std::max(8.0, std::min(width(), height()) / 11.0);
  const QRectF R = Square(*this, Pen);
  // The track starts at the lower left (225°) and runs 270° clockwise to the lower right.
  QPen TrackPen(Track, Pen, Qt::SolidLine, Qt::RoundCap);
  P.setPen(TrackPen);
  P.drawArc(R, Sixteenths(225), Sixteenths(-270));
  // Only the drawing is limited to the track; EndAngle() still reports the value as the model gave
  // it.
  const double Angle = std::clamp(FEndAngle, 0.0, 270.0);
  if (Angle > 0) {
    P.setPen(QPen(Needle, Pen, Qt::SolidLine, Qt::RoundCap));
    P.drawArc(R, Sixteenths(225), Sixteenths(-Angle));
  }
  // Scale marks every 27° (ten steps of the full scale).
  P.setPen(QPen(QColor(0x9A, 0xA5, 0xB1), 1.2));
  const QPointF Centre = R.center();
  // The stroke covers half a pen either side of the radius, so the marks sit just inside it. With
  // a radius of 50 and a pen of 10, the stroke ends at 45 and the marks run from 39 to 42.5.
  const double Inner = R.width() / 2 - Pen * 1.1, Outer = R.width() / 2 - Pen * 0.75;
  for (int K = 0; K <= 10; ++K) {
    // K = 0 is at 225°, K = 5 at 90° (the top) and K = 10 at -45°. The sine is negated below
    // because widget Y grows downwards.
    const double A = (225.0 - 27.0 * K) * std::numbers::pi / 180.0;
    const QPointF D(std::cos(A), -std::sin(A));
    P.drawLine(Centre + D * Inner, Centre + D * Outer);
  }
}

TRingGauge::TRingGauge(QWidget* Parent) : QWidget(Parent) {
  setMinimumSize(120, 120);
  // Mouse events pass through to whatever lies beneath the ring.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TRingGauge::Draw(const app::TControl& C) {
  if (C.EndAngle == FEndAngle) return;
  FEndAngle = C.EndAngle;
  update();
}

void TRingGauge::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  const double Pen = std::max(10.0, std::min(width(), height()) / 12.0);
  const QRectF R = Square(*this, Pen);
  // Read at every paint, since a form sets the property after the constructor has run.
  const bool IsTrack = property("role").toString() == "track";
  const double Angle = std::clamp(FEndAngle, 0.0, 360.0);
  if (Angle <= 0) return;
  // Round caps reach half a pen beyond each end of a partial arc; the track and a closed ring have
  // flat ones.
  P.setPen(QPen(IsTrack ? Track : Progress, Pen, Qt::SolidLine,
                IsTrack || Angle >= 360 ? Qt::FlatCap : Qt::RoundCap));
  P.drawArc(R, Sixteenths(90), Sixteenths(-Angle));
}

THourColumn::THourColumn(QWidget* Parent) : QWidget(Parent) {
  setMinimumSize(24, 36);
}

QString THourColumn::Glyphs() const {
  const QString G = property("glyphs").toString();
  // The default strip ends in a second 0, so a 9 can roll on to 0; positions 0 and 10 then look
  // alike.
  return G.isEmpty() ? QStringLiteral("01234567890") : G;
}

void THourColumn::Draw(const app::TControl& C) {
  if (C.Y == FY) return;
  FY = C.Y;
  update();
}

QChar THourColumn::ShownGlyph() const {
  const QString G = Glyphs();
  // A Y of -82.8 is three glyphs up and gives index 3; -100 is about 3.6 and rounds to 4. The
  // clamp holds a Y beyond either end on the first or last glyph, and Glyphs() is never empty, so
  // the upper bound is at least 0.
  const auto At = std::clamp<long>(std::lround(-FY / GlyphUnits), 0, G.size() - 1);
  return G[static_cast<int>(At)];
}

void THourColumn::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  P.fillRect(rect(), QColor(0x1F, 0x26, 0x30));
  // One glyph fills the whole height, whatever the widget's size.
  const double Scale = height() / GlyphUnits;
  QFont F = font();
  F.setPixelSize(static_cast<int>(height() * 0.72));
  F.setBold(true);
  P.setFont(F);
  P.setPen(QColor(0xF5, 0xF7, 0xFA));
  const QString G = Glyphs();
  for (int K = 0; K < G.size(); ++K) {
    // Halfway through a roll two cells share the window: at Y -41.4 and a height of 36, glyph 1
    // starts at -18 and glyph 2 at 18, so half of each shows.
    const QRectF Cell(0, (FY + GlyphUnits * K) * Scale, width(), height());
    if (Cell.bottom() < 0 || Cell.top() > height()) continue;
    P.drawText(Cell, Qt::AlignCenter, G.mid(K, 1));
  }
  // The drum's shading at the top and bottom, as on a mechanical counter.
  QLinearGradient Shade(0, 0, 0, height());
  Shade.setColorAt(0, QColor(0, 0, 0, 110));
  Shade.setColorAt(0.25, QColor(0, 0, 0, 0));
  Shade.setColorAt(0.75, QColor(0, 0, 0, 0));
  Shade.setColorAt(1, QColor(0, 0, 0, 110));
  P.fillRect(rect(), Shade);
}

TLamp::TLamp(QWidget* Parent) : QWidget(Parent) {
  setFixedSize(22, 22);
}

void TLamp::Draw(const app::TControl& C) {
  if (C.Fill == FFill) return;
  FFill = C.Fill;
  update();
}

void TLamp::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  const QRectF R = QRectF(rect()).adjusted(2, 2, -2, -2);
  P.setPen(QPen(QColor(0x5F, 0x6B, 0x7A), 1.5));
  // Off: a dark, unlit lens, so an off lamp never looks like a white (lit) one.
  if (FFill == 0) {
    P.setBrush(QColor(0x3A, 0x42, 0x4D));
  } else {
    QRadialGradient Glow(R.center(), R.width() / 2);
    // The centre is brighter than the rim, which makes the lit lens appear to glow.
    Glow.setColorAt(0, Argb(FFill).lighter(150));
    Glow.setColorAt(1, Argb(FFill));
    P.setBrush(Glow);
  }
  P.drawEllipse(R);
}

TSwitchSymbol::TSwitchSymbol(QWidget* Parent) : QWidget(Parent) {
  setFixedSize(56, 34);
}

void TSwitchSymbol::Draw(const app::TControl& C) {
  if (C.Y == FY) return;
  FY = C.Y;
  update();
}

void TSwitchSymbol::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  const double Y = height() * 0.65;
  const QPointF Left(6, Y), Right(width() - 6.0, Y);
  P.setPen(QPen(QColor(0x24, 0x30, 0x3F), 2.5, Qt::SolidLine, Qt::RoundCap));
  P.setBrush(QColor(0x24, 0x30, 0x3F));
  P.drawEllipse(Left, 3, 3);
  P.drawEllipse(Right, 3, 3);
  // The blade pivots on the left contact: lying on the right one when closed, lifted when
  // open.
  const QPointF Tip = Closed() ? Right : QPointF(width() - 12.0, 4);
  P.drawLine(Left, Tip);
}

void TColorLabel::Draw(const app::TControl& C) {
  const QString Text = QString::fromStdString(C.Text);
  // Compared first so that an unchanged number does not go through setText again.
  if (text() != Text) setText(Text);
  // Recoloured only when the colour moves: the number itself changes fifty times a second.
  SetTextColor(*this, C.TextColor);
}

TPanelKey::TPanelKey(QWidget* Parent) : QPushButton(Parent) {
  QFont F = font();
  F.setBold(true);
  setFont(F);
}

void TPanelKey::Draw(const app::TControl& C) {
  const QString Text = QString::fromStdString(C.Text);
  // An empty text in the record leaves the caption the key already has.
  if (!Text.isEmpty() && text() != Text) setText(Text);
  // Only the colours are compared here, because setText sees to its own repaint.
  if (FFill == C.Fill && FText == C.TextColor) return;
  FFill = C.Fill;
  FText = C.TextColor;
  update();
}

// Released: the key's colour with white text; pressed (fill 0): hollow with the key's colour
// on the text and the rim. A key not offered now is greyed whatever its colour.
QColor TPanelKey::Face() const {
  if (!isEnabled()) return QColor(0xd5, 0xda, 0xe0);
  return FFill ? Argb(FFill) : QColor(Qt::white);
}

QColor TPanelKey::TextColour() const {
  if (!isEnabled()) return QColor(0x8a, 0x94, 0x9f);
  // A text colour of 0 means none was given and falls back to opaque white; taken literally it
  // would be fully transparent.
  return Argb(FText ? FText : 0xFFFFFFFF);
}

QSize TPanelKey::sizeHint() const {
  // The text with a rim of two pixels and some room around it.
  const QSize Text = fontMetrics().size(Qt::TextShowMnemonic, text());
  // A text of 40 by 16 pixels gives a key of 64 by 28.
  return {Text.width() + 2 * (2 + 10), Text.height() + 2 * (2 + 4)};
}

void TPanelKey::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  // While the key is hollow its fill is 0, so the rim takes the text colour and the outline stays
  // visible.
  const QColor Rim = !isEnabled() ? QColor(0xc3, 0xc9, 0xd0) : Argb(FFill ? FFill : FText);
  P.setPen(QPen(Rim, 2));
  P.setBrush(Face());
  // Moving in by 1, half the pen's width, keeps the rim from being clipped at the widget's edge.
  P.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
  P.setPen(TextColour());
  P.drawText(rect(), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

void TArrowUp::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  const double W = width(), H = height();
  QPainterPath Arrow;
  // Clockwise from the tip: the head takes the upper 45% of the height, the shaft the middle 32%
  // of the width, and a margin of 2 pixels stays free at the outer points.
  Arrow.moveTo(W / 2, 2);
  Arrow.lineTo(W - 2, H * 0.45);
  Arrow.lineTo(W * 0.66, H * 0.45);
  Arrow.lineTo(W * 0.66, H - 2);
  Arrow.lineTo(W * 0.34, H - 2);
  Arrow.lineTo(W * 0.34, H * 0.45);
  Arrow.lineTo(2, H * 0.45);
  Arrow.closeSubpath();
  P.fillPath(Arrow, QColor(0x1E, 0x80, 0x1E));
}

}  // namespace ui
