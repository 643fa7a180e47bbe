#pragma once

#include <QLabel>

namespace ui {

// A one-line label that ends its text with "…" where the room runs out, instead of cutting it
// mid-word: whoever reads it sees there is more (in the tool tip, for the status line).
// text() stays whole.
class TElidedLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // What is painted at the present width.
  QString Shown() const;

 protected:
  void paintEvent(QPaintEvent* Event) override;
};

}  // namespace ui
