#pragma once

#include "ui/strip_picture.h"

namespace ui {

// The read cycle's progress bar. The core measures the fill in units of the track's full
// width (TrackUnits); the track gives way down to a third of that when the window is narrow,
// and the fill keeps its share of whatever width the track has.
class TProgressTrack : public TShape {
  Q_OBJECT
 public:
  static constexpr int TrackUnits = 240, Height = 14;
  explicit TProgressTrack(QWidget* Parent = nullptr);
  QSize sizeHint() const override { return {TrackUnits, Height}; }
  QSize minimumSizeHint() const override { return {TrackUnits / 3, Height}; }
};

class TProgressFill : public TShape {
  Q_OBJECT
 public:
  explicit TProgressFill(TProgressTrack* Track);
  void SetUnits(double Units);

 protected:
  bool eventFilter(QObject* Watched, QEvent* E) override;

 private:
  void Place();
  double FUnits = 0;
};

}  // namespace ui
