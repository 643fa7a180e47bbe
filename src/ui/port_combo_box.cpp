#include "ui/port_combo_box.h"

#include <QEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace ui {

void TPortComboBox::paintEvent(QPaintEvent*) {
  QStylePainter Painter(this);
  QStyleOptionComboBox Option;
  initStyleOption(&Option);
  Painter.drawComplexControl(QStyle::CC_ComboBox, Option);
  const QRect Room =
      style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, this);
  Option.currentText = fontMetrics().elidedText(Option.currentText, Qt::ElideMiddle, Room.width());
  Painter.drawControl(QStyle::CE_ComboBoxLabel, Option);
}

QSize TPortComboBox::sizeHint() const {
  // Room for /dev/ttyUSB0 or a gateway's address whole.
  return {240, QComboBox::sizeHint().height()};
}

QSize TPortComboBox::minimumSizeHint() const {
  return {100, QComboBox::minimumSizeHint().height()};
}

bool TPortComboBox::event(QEvent* E) {
  // The tip is asked for when it is about to show: it is the current text as it is then.
  if (E->type() == QEvent::ToolTip) setToolTip(currentText());
  return QComboBox::event(E);
}

}  // namespace ui
