#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "app/form_model.h"

namespace ui {

// A widget that draws one control record itself (an arc's end angle, a lamp's fill, a
// strip's Y, a text's colour): the binder hands it the whole record after the common state
// (visible, enabled, hint) is applied.
class TDrawnControl {
 public:
  virtual ~TDrawnControl() = default;
  virtual void Draw(const app::TControl& C) = 0;
};

// A round gauge: a 270° track open at the bottom, filled clockwise up to the end angle.
class TRoundGauge : public QWidget, public TDrawnControl {
  Q_OBJECT
 public:
  explicit TRoundGauge(QWidget* Parent = nullptr);
  void Draw(const app::TControl& C) override;
  double EndAngle() const { return FEndAngle; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double FEndAngle = 0;
};

// A ring that starts at the top and runs clockwise: the firmware progress. With the dynamic
// property role = "track" it is the pale full ring behind the progress.
class TRingGauge : public QWidget, public TDrawnControl {
  Q_OBJECT
 public:
  explicit TRingGauge(QWidget* Parent = nullptr);
  void Draw(const app::TControl& C) override;
  double EndAngle() const { return FEndAngle; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double FEndAngle = 0;
};

// One digit column of the hour meter: a strip of glyphs (dynamic property "glyphs", by
// default "01234567890") seen through the widget and moved up by the model's Y, in units of
// 27.6 per glyph, so a roll passes smoothly from one digit to the next.
class THourColumn : public QWidget, public TDrawnControl {
  Q_OBJECT
 public:
  static constexpr double GlyphUnits = 27.6;
  explicit THourColumn(QWidget* Parent = nullptr);
  void Draw(const app::TControl& C) override;
  // The glyph that sits in the window now (the nearest one while rolling).
  QChar ShownGlyph() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString Glyphs() const;
  double FY = 0;
};

// A round front-panel lamp; fill 0 is off (an unlit lens).
class TLamp : public QWidget, public TDrawnControl {
  Q_OBJECT
 public:
  explicit TLamp(QWidget* Parent = nullptr);
  void Draw(const app::TControl& C) override;
  quint32 Fill() const { return FFill; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  quint32 FFill = 0;
};

// A switch symbol of the one-line diagram: the model moves it to Y 15 when the switch is
// closed and back to 10 when open; the blade is drawn closed or lifted accordingly.
class TSwitchSymbol : public QWidget, public TDrawnControl {
  Q_OBJECT
 public:
  explicit TSwitchSymbol(QWidget* Parent = nullptr);
  void Draw(const app::TControl& C) override;
  bool Closed() const { return FY >= 12.5; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double FY = 10;
};

// A text whose colour the core chooses (a gauge's number turns red on a sensor error).
class TColorLabel : public QLabel, public TDrawnControl {
  Q_OBJECT
 public:
  explicit TColorLabel(QWidget* Parent = nullptr) : QLabel(Parent) {}
  void Draw(const app::TControl& C) override;
};

// A key of the controller's front panel: filled in its colour with white text when
// released, hollow with coloured text while pressed, both as the core paints them.
class TPanelKey : public QPushButton, public TDrawnControl {
  Q_OBJECT
 public:
  explicit TPanelKey(QWidget* Parent = nullptr);
  void Draw(const app::TControl& C) override;
  // As drawn now: the face and the text.
  QColor Face() const;
  QColor TextColour() const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  quint32 FFill = 0, FText = 0;
};

// The upward arrow beside the firmware send button.
class TArrowUp : public QWidget {
  Q_OBJECT
 public:
  explicit TArrowUp(QWidget* Parent = nullptr) : QWidget(Parent) {}

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace ui
