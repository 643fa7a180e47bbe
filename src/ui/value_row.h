#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>

class QLabel;

namespace ui {

// The filled part of a bar. The core gives its width in units of a 307-unit track; the bar
// turns that into pixels of the track it lies in, so the track may have any width on screen.
class TBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr double TrackUnits = 307;

  explicit TBar(QWidget* Track);
  void SetUnits(double Units);
  void SetFill(quint32 Argb);
  // Follows the track's size.
  void Place();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double FUnits = 0;
  quint32 FFill = 0xFFF2CD07;
};

// The track of a bar: it takes the clicks, moves and wheel turns. Positions are reported in
// track units (0..307 over the whole width), as the core measures them.
class TTrack : public QWidget {
  Q_OBJECT
 public:
  explicit TTrack(QWidget* Parent = nullptr);
  TBar* Bar() const { return FBar; }

  std::function<void(float)> OnMove;  // the mouse's X in track units
  std::function<void()> OnClick;      // after OnMove with the click's position
  std::function<void(int)> OnWheel;   // the wheel's delta; only its sign counts

  QSize sizeHint() const override { return {307, 20}; }
  QSize minimumSizeHint() const override { return {160, 20}; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void wheelEvent(QWheelEvent*) override;

 private:
  float Units(double X) const;

  TBar* FBar;
  bool FDown = false;
};

// The value of a row: the wheel over it steps the value. A field given the keyboard
// (TakeKeys) also takes a typed value, applied with Enter or on leaving the field; Escape
// asks for the word again, Up/Down step it by one and Page Up/Down by ten. Whether a row may
// be typed into is the core's: asked before every key, the field is read-only otherwise.
class TValueField : public QLineEdit {
  Q_OBJECT
 public:
  explicit TValueField(QWidget* Parent = nullptr);
  std::function<void(int)> OnWheel;

  void TakeKeys();
  std::function<bool()> Typeable;
  std::function<void(const QString&)> OnEnter;
  std::function<void()> OnEscape;
  std::function<void(int)> OnStep;

  // A field whose text the core colours (a refused value) is marked as a whole.
  void SetMarked(bool Marked);

 protected:
  void wheelEvent(QWheelEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void focusOutEvent(QFocusEvent*) override;

 private:
  void Enter();
};

// One value row as a page shows it: caption, lower limit, track with its bar, upper limit
// and the value. A page form names the row's parts after the controls of the core (the
// properties below), so the binder finds them by name like any other widget. Where the core
// gives the caption as the row's own text (a section), the row shows that text. The property
// names follow Qt's convention, which is what Designer and uic expect of a promoted widget.
// Under the line the row has a note, hidden until the core shows it, named after the field
// with "Aviso" appended.
class TValueRow : public QWidget {
  Q_OBJECT
  Q_PROPERTY(QString bar READ bar WRITE setBar)
  Q_PROPERTY(QString track READ track WRITE setTrack)
  Q_PROPERTY(QString field READ field WRITE setField)
  Q_PROPERTY(QString lowerLimit READ lowerLimit WRITE setLowerLimit)
  Q_PROPERTY(QString upperLimit READ upperLimit WRITE setUpperLimit)
  Q_PROPERTY(QString caption READ caption WRITE setCaption)
  Q_PROPERTY(QString captionText READ captionText WRITE setCaptionText)
 public:
  explicit TValueRow(QWidget* Parent = nullptr);

  QString bar() const;
  QString track() const;
  QString field() const;
  QString lowerLimit() const;
  QString upperLimit() const;
  QString caption() const;
  QString captionText() const;
  void setBar(const QString& Name);
  void setTrack(const QString& Name);
  void setField(const QString& Name);
  void setLowerLimit(const QString& Name);
  void setUpperLimit(const QString& Name);
  void setCaption(const QString& Name);
  void setCaptionText(const QString& Text);

 private:
  QLabel* FCaption;
  QLabel* FLower;
  TTrack* FTrack;
  QLabel* FUpper;
  TValueField* FField;
  QLabel* FNote;  // named after the field: why the row does not move, when the core says so
};

}  // namespace ui
