#pragma once

#include <QSvgRenderer>
#include <QWidget>

namespace ui {

// The picture the page area shows while the parameters are being read, kept at its own
// proportions in the middle of the space it is given.
class TReadingPicture : public QWidget {
  Q_OBJECT
 public:
  explicit TReadingPicture(QWidget* Parent = nullptr);
  QSize sizeHint() const override { return {360, 180}; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QSvgRenderer FRenderer;
};

}  // namespace ui
