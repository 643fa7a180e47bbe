#pragma once

#include <QSvgRenderer>
#include <QWidget>
#include <functional>

namespace ui {

// A picture strip seen through a frame: the strip is drawn at the X (or Y) offset the core
// gives, and the widget shows only its own rectangle. This is how one SVG carries all the
// looks of a button, exactly as the core chooses them by offset. Clicks are reported with
// the mouse-down / up / leave feedback the tool buttons need.
class TStripPicture : public QWidget {
  Q_OBJECT
 public:
  TStripPicture(const QByteArray& Svg, QSize Frame, QWidget* Parent = nullptr);

  void SetOffset(double X, double Y);
  QSize sizeHint() const override { return FFrame; }

  std::function<void(Qt::KeyboardModifiers)> OnClick;  // with the keys held at the click
  std::function<void()> OnPress;
  std::function<void()> OnRelease;  // mouse up or leave

  // A press from the keyboard (Enter, Space, a shortcut): the same press, release and click a
  // plain mouse click gives, and like it nothing on a button that is disabled or not shown.
  void Activate();

 protected:
  void paintEvent(QPaintEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void focusInEvent(QFocusEvent*) override;
  void focusOutEvent(QFocusEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void leaveEvent(QEvent*) override;

 private:
  QSvgRenderer FRenderer;
  QSize FFrame;
  double FX = 0, FY = 0;
  bool FDown = false;
};

// A filled shape whose colour the core sets (indicators, progress fill, lamps).
class TShape : public QWidget {
  Q_OBJECT
 public:
  explicit TShape(QWidget* Parent = nullptr) : QWidget(Parent) {}
  void SetFill(quint32 Argb);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  quint32 FFill = 0xFFE0E0E0;
};

}  // namespace ui
