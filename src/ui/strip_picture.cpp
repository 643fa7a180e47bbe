/*
 * Draws an SVG strip shifted by an offset inside a fixed frame, and turns mouse and keyboard input
 * into the OnPress, OnRelease and OnClick callbacks. The widget never picks a look itself:
 * SetOffset does, and a repaint follows. Each callback may be left unset. A second, simpler widget
 * paints a rounded box in a given colour.
 */
#include "ui/strip_picture.h"

#include <QKeyEvent>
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
  // Offsets are in the units of the frame, so they are scaled along with the strip if the widget
  // has another size. At scale 1, an offset of -217 draws the strip from x -217 and shows what
  // lies from 217 on.
  const double Sx = width() / double(FFrame.width());
  const double Sy = height() / double(FFrame.height());
  FRenderer.render(&P, QRectF(FX * Sx, FY * Sy, Strip.width() * Sx, Strip.height() * Sy));
  if (hasFocus()) {
    // The keyboard's place among the tool buttons: a dashed frame in the highlight colour.
    QPen Pen(palette().color(QPalette::Highlight), 2, Qt::DashLine);
    P.setPen(Pen);
    P.setBrush(Qt::NoBrush);
    P.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
  }
}

void TStripPicture::Activate() {
  if (!isEnabled() || !isVisible()) return;
  if (OnPress) OnPress();
  if (OnRelease) OnRelease();
  if (OnClick) OnClick(Qt::NoModifier);
}

void TStripPicture::keyPressEvent(QKeyEvent* E) {
  const bool Press =
      E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter || E->key() == Qt::Key_Space;
  // The keypad's Enter carries KeypadModifier, so that one is let through. With other modifiers,
  // or with no OnClick, the key goes on to the base class.
  if (!Press || !OnClick || (E->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
    QWidget::keyPressEvent(E);
    return;
  }
  // Repeats of a held key are swallowed, so holding it gives one click.
  if (!E->isAutoRepeat()) Activate();
}

void TStripPicture::focusInEvent(QFocusEvent* E) {
  QWidget::focusInEvent(E);
  update();
}

void TStripPicture::focusOutEvent(QFocusEvent* E) {
  QWidget::focusOutEvent(E);
  update();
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
  // OnRelease has run wherever the button came up; the click needs the pointer still inside.
  if (rect().contains(E->position().toPoint()) && OnClick) OnClick(E->modifiers());
}

void TStripPicture::leaveEvent(QEvent*) {
  // Runs on every leave, pressed or not, so a handler must accept a release with no press before
  // it.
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
  // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb would ignore.
  P.setBrush(QColor::fromRgba(FFill));
  P.drawRoundedRect(rect(), 3, 3);
}

}  // namespace ui
