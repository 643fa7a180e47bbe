#pragma once

#include <QWidget>
#include <functional>

namespace ui {

// The days of the holiday calendar: one button per day, named dia1 .. dia31 as the core
// names them, seven to a row. The core decides which days the month has and which are
// marked; the buttons only report the day clicked.
class TCalendarDays : public QWidget {
  Q_OBJECT
 public:
  static constexpr int Days = 31;

  explicit TCalendarDays(QWidget* Parent = nullptr);

  std::function<void(int Day)> OnDay;
};

}  // namespace ui
