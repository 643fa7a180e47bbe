/*
 * The fill is a child of its track and turns units into a share of the track's width, again
 * whenever the units change or the track is resized.
 */
#include "ui/progress_track.h"

#include <QEvent>
#include <algorithm>
#include <cmath>

namespace ui {

TProgressTrack::TProgressTrack(QWidget* Parent) : TShape(Parent) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setMaximumWidth(TrackUnits);
}

TProgressFill::TProgressFill(TProgressTrack* Track) : TShape(Track) {
  Track->installEventFilter(this);
  Place();
}

void TProgressFill::SetUnits(double Units) {
  if (Units == FUnits) return;
  FUnits = Units;
  Place();
}

bool TProgressFill::eventFilter(QObject* Watched, QEvent* E) {
  if (Watched == parent() && E->type() == QEvent::Resize) Place();
  return TShape::eventFilter(Watched, E);
}

void TProgressFill::Place() {
  const QWidget* Track = parentWidget();
  // Units outside 0 to 240 give an empty or a full bar. On a track 200 pixels wide, 60 units are a
  // quarter and fill 50.
  const double Share = std::clamp(FUnits / TProgressTrack::TrackUnits, 0.0, 1.0);
  setGeometry(0, 0, static_cast<int>(std::lround(Track->width() * Share)), Track->height());
}

}  // namespace ui
