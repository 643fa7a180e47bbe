/*
 * Paints the box in two steps, frame and arrow first and then the label, so that the text from
 * Shown can take the place of the full item text. The size hints use fixed widths and keep only
 * the height of the ordinary combo box.
 */
#include "ui/port_combo_box.h"

#include <QEvent>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace ui {

void TPortComboBox::paintEvent(QPaintEvent*) {
  QStylePainter Painter(this);
  QStyleOptionComboBox Option;
  initStyleOption(&Option);
  Painter.drawComplexControl(QStyle::CC_ComboBox, Option);
  // The edit field leaves out the arrow, so the text is shortened to the room beside it.
  const QRect Room =
      style()->subControlRect(QStyle::CC_ComboBox, &Option, QStyle::SC_ComboBoxEditField, this);
  // With no port in use the text is a count, and the placeholder colour tells it from a chosen
  // port.
  if (currentIndex() < 0)
    Option.palette.setBrush(QPalette::ButtonText, palette().placeholderText());
  Option.currentText = Shown(Room.width());
  Painter.drawControl(QStyle::CE_ComboBoxLabel, Option);
}

QString TPortComboBox::Shown(int Width) const {
  if (currentIndex() >= 0) return fontMetrics().elidedText(currentText(), Qt::ElideMiddle, Width);
  const QString Count = count() == 0   ? QString("Nenhuma porta")
                        : count() == 1 ? QString("1 porta")
                                       : QString("%1 portas").arg(count());
  return fontMetrics().elidedText(Count, Qt::ElideRight, Width);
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
  if (E->type() == QEvent::ToolTip) {
    QStringList Items;
    for (int I = 0; I < count(); ++I) Items << itemText(I);
    // Must come before the base class handles the event, because that is what shows the tip.
    setToolTip(currentIndex() >= 0 ? currentText() : Items.join('\n'));
  }
  return QComboBox::event(E);
}

}  // namespace ui
