/*
 * Paints a label through its style with the text cut to the contents width, measured again at
 * every paint, so resizing needs no bookkeeping.
 */
#include "ui/elided_label.h"

#include <QPainter>
#include <QStyle>

namespace ui {

QString TElidedLabel::Shown() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void TElidedLabel::paintEvent(QPaintEvent*) {
  QPainter Painter(this);
  style()->drawItemText(&Painter, contentsRect(),
                        QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                        isEnabled(), Shown(), foregroundRole());
}

}  // namespace ui
