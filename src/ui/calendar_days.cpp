#include "ui/calendar_days.h"

#include <QGridLayout>
#include <QToolButton>

namespace ui {

TCalendarDays::TCalendarDays(QWidget* Parent) : QWidget(Parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  auto* Grid = new QGridLayout(this);
  Grid->setContentsMargins(0, 0, 0, 0);
  Grid->setSpacing(6);
  for (int Day = 1; Day <= Days; ++Day) {
    auto* B = new QToolButton(this);
    B->setObjectName("dia" + QString::number(Day));
    B->setText(QString::number(Day));
    B->setFixedSize(46, 36);
    B->setCursor(Qt::PointingHandCursor);
    // A marked day carries the "marked" property; the text colour is the core's.
    B->setProperty("role", "day");
    Grid->addWidget(B, (Day - 1) / 7, (Day - 1) % 7);
  }
}

}  // namespace ui
