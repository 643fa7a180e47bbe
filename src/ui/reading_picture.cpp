/*
 * Draws the SVG from ReadingSvg anew at each paint, so it stays sharp at whatever size the widget
 * has.
 */
#include "ui/reading_picture.h"

#include <QPainter>

#include "ui/artwork.h"

namespace ui {

TReadingPicture::TReadingPicture(QWidget* Parent) : QWidget(Parent), FRenderer(ReadingSvg()) {}

void TReadingPicture::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  QSizeF Size = FRenderer.defaultSize();
  // The picture gets at most half of each direction: one of 2:1 in a widget of 360 by 180 becomes
  // 180 by 90, placed at (90, 45).
  Size.scale(QSizeF(size()) * 0.5, Qt::KeepAspectRatio);
  const QPointF TopLeft((width() - Size.width()) / 2, (height() - Size.height()) / 2);
  FRenderer.render(&P, QRectF(TopLeft, Size));
}

}  // namespace ui
