#pragma once

#include <QWidget>

namespace ui {

// The days of the holiday calendar: one button per day, named dia1 .. dia31 as the core
// names them, seven to a row. The core decides which days the month has and which are
// marked; a click on a day reaches the core by the button's name, as every button's does.
class TCalendarDays : public QWidget {
  Q_OBJECT
 public:
  static constexpr int Days = 31;

  explicit TCalendarDays(QWidget* Parent = nullptr);
};

}  // namespace ui
