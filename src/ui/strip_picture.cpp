#include "ui/strip_picture.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

TStripPicture::TStripPicture(const QByteArray& Svg, QSize Frame, QWidget* Parent)
    : QWidget(Parent), FRenderer(Svg), FFrame(Frame) {
  setFixedSize(Frame);
}

void TStripPicture::SetOffset(double X, double Y) {
  if (X == FX && Y == FY) return;
  FX = X;
  FY = Y;
  update();
}

void TStripPicture::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  const QSizeF Strip = FRenderer.defaultSize();
  const double Sx = width() / double(FFrame.width());
  const double Sy = height() / double(FFrame.height());
  FRenderer.render(&P, QRectF(FX * Sx, FY * Sy, Strip.width() * Sx, Strip.height() * Sy));
}

void TStripPicture::mousePressEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton) return;
  FDown = true;
  if (OnPress) OnPress();
}

void TStripPicture::mouseReleaseEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton || !FDown) return;
  FDown = false;
  if (OnRelease) OnRelease();
  if (rect().contains(E->position().toPoint()) && OnClick) OnClick(E->modifiers());
}

void TStripPicture::leaveEvent(QEvent*) {
  if (OnRelease) OnRelease();
}

void TShape::SetFill(quint32 Argb) {
  if (Argb == FFill) return;
  FFill = Argb;
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor::fromRgba(FFill));
  P.drawRoundedRect(rect(), 3, 3);
}

}  // namespace ui
