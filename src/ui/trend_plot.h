#pragma once

#include <QWidget>
#include <cstdint>

#include "monitor/trend.h"

namespace ui {

// The status page's plot of the last ten minutes: mains and generator voltage, mains and
// generator frequency, and the load current, one strip each, newest at the right, each only
// where the model shows it. It reads the core's samples and repaints only when a status reply
// added one.
class TTrendPlot : public QWidget {
  Q_OBJECT
 public:
  TTrendPlot(const monitor::TTrend& Trend, QWidget* Parent = nullptr);
  QSize sizeHint() const override { return {600, 110}; }

 protected:
  void paintEvent(QPaintEvent* E) override;
  void timerEvent(QTimerEvent* E) override;

 private:
  const monitor::TTrend& FTrend;
  std::uint64_t FDrawn = ~std::uint64_t{0};
};

}  // namespace ui
