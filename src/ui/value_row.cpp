/*
 * Builds a row that shows a value as a bar between two limits and as text, and passes mouse, wheel
 * and key input on to callbacks. TTrack turns pixels into track units and TBar turns units back
 * into pixels, so the code behind the callbacks need not know the width on screen. A click or
 * wheel turn moves nothing by itself: it is reported through std::function members, which may be
 * left unset. TValueRow lays out the parts and forwards its name properties to their object names.
 */
#include "ui/value_row.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "editor/value_rows.h"
#include "ui/role_style.h"

namespace ui {

// Bar ------------------------------------------------------------------------------------

TBar::TBar(QWidget* Track) : QWidget(Track) {
  // The track under it takes the mouse, wherever the bar reaches.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  Place();
}

void TBar::SetUnits(double Units) {
  if (Units == FUnits) return;
  FUnits = Units;
  Place();
}

// Zero is not taken as a colour: the bar keeps the one it has.
void TBar::SetFill(quint32 Argb) {
  if (Argb == FFill || Argb == 0) return;
  FFill = Argb;
  update();
}

// Needs a parent widget, which TTrack provides by passing itself. On a track 614 pixels wide,
// 153.5 units give 153.5 * 614 / 307 = 307 pixels, half the track.
void TBar::Place() {
  const QWidget* Track = parentWidget();
  // A value beyond its limits makes the bar longer than the track or shorter than empty;
  // the track clips the one and an empty bar shows the other.
  const double Pixels = std::max(0.0, FUnits * Track->width() / TrackUnits);
  setGeometry(0, 0, static_cast<int>(std::lround(Pixels)), Track->height());
}

void TBar::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(Qt::NoPen);
  P.setBrush(QColor::fromRgba(FFill));
  P.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

// Track ----------------------------------------------------------------------------------

TTrack::TTrack(QWidget* Parent) : QWidget(Parent), FBar(new TBar(this)) {
  // Without tracking, Qt reports moves only while a button is held, and OnMove would miss plain
  // hovering.
  setMouseTracking(true);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The inverse of TBar::Place: X 100 on a track 614 wide is 50 units. A track without width gives 0
// instead of dividing by it. The result is not clamped, so a drag past either end reports less
// than 0 or more than 307.
float TTrack::Units(double X) const {
  return width() > 0 ? static_cast<float>(X * TBar::TrackUnits / width()) : 0.0f;
}

void TTrack::paintEvent(QPaintEvent*) {
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  P.setPen(QColor(0xb4, 0xbc, 0xc6));
  P.setBrush(QColor(0xe8, 0xec, 0xf1));
  P.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

void TTrack::resizeEvent(QResizeEvent*) {
  // The bar is in no layout, so nothing else would resize it with the track.
  FBar->Place();
}

void TTrack::mouseMoveEvent(QMouseEvent* E) {
  if (OnMove) OnMove(Units(E->position().x()));
}

void TTrack::mousePressEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton) return;
  FDown = true;
  if (OnMove) OnMove(Units(E->position().x()));
}

// A click counts only if the left button went down on this track and comes up inside it; dragging
// off before releasing cancels it. FDown is cleared first, so a cancelled press leaves nothing
// behind.
void TTrack::mouseReleaseEvent(QMouseEvent* E) {
  if (E->button() != Qt::LeftButton || !FDown) return;
  FDown = false;
  if (!rect().contains(E->position().toPoint())) return;
  // The value is taken where the button comes up, even if no move was reported on the way.
  if (OnMove) OnMove(Units(E->position().x()));
  if (OnClick) OnClick();
}

void TTrack::wheelEvent(QWheelEvent* E) {
  // Accepted even when nothing is done with it, so that an enclosing scroll area does not scroll
  // as well.
  E->accept();
  const int Delta = E->angleDelta().y();
  if (Delta != 0 && OnWheel) OnWheel(Delta);
}

// Value field ----------------------------------------------------------------------------

TValueField::TValueField(QWidget* Parent) : QLineEdit(Parent) {
  setReadOnly(true);
  setFocusPolicy(Qt::NoFocus);
  setAlignment(Qt::AlignCenter);
  setCursor(Qt::ArrowCursor);
  setFixedWidth(120);
}

void TValueField::wheelEvent(QWheelEvent* E) {
  E->accept();
  const int Delta = E->angleDelta().y();
  if (Delta != 0 && OnWheel) OnWheel(Delta);
}

// Only makes focus possible. The field stays read-only until keyPressEvent asks Typeable.
void TValueField::TakeKeys() {
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::IBeamCursor);
}

void TValueField::SetMarked(bool Marked) {
  // The qualifier is needed: without it, lookup would stop at this member and not reach the free
  // function.
  ui::SetMarked(*this, Marked);
}

// The modified flag is cleared before the callback, so if OnEnter takes the focus away,
// focusOutEvent does not apply the same text again.
void TValueField::Enter() {
  setModified(false);
  if (OnEnter) OnEnter(text());
}

// Without OnEnter the field is an ordinary line edit. Otherwise read-only is settled before the
// key is handled, so even the first character typed is accepted in an open row. Escape works in a
// closed row too, while Enter and the step keys are swallowed there.
void TValueField::keyPressEvent(QKeyEvent* E) {
  if (!OnEnter) return QLineEdit::keyPressEvent(E);
  // The limits may have become known (or unknown) since the field took the focus.
  const bool Open = Typeable && Typeable();
  setReadOnly(!Open);
  int Steps = 0;
  switch (E->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (Open) Enter();
      return;
    case Qt::Key_Escape:
      setModified(false);
      if (OnEscape) OnEscape();
      return;
    case Qt::Key_Up:
      Steps = 1;
      break;
    case Qt::Key_Down:
      Steps = -1;
      break;
    case Qt::Key_PageUp:
      Steps = 10;
      break;
    case Qt::Key_PageDown:
      Steps = -10;
      break;
    default:
      return QLineEdit::keyPressEvent(E);
  }
  E->accept();
  if (!Open || !OnStep) return;
  // Drops a half-typed text's claim to be applied: after a step, leaving the field must not enter
  // it.
  setModified(false);
  OnStep(Steps);
}

// Applies a typed text that Enter has not yet applied. Read-only is as the last key left it;
// Typeable is not asked again here.
void TValueField::focusOutEvent(QFocusEvent* E) {
  QLineEdit::focusOutEvent(E);
  if (OnEnter && isModified() && !isReadOnly()) Enter();
}

// Row ------------------------------------------------------------------------------------

namespace {
QLabel* Limit(Qt::Alignment Side, QWidget* Parent) {
  auto* L = new QLabel(Parent);
  L->setProperty("role", "limit");
  L->setAlignment(Side | Qt::AlignVCenter);
  L->setMinimumWidth(56);
  return L;
}
}  // namespace

TValueRow::TValueRow(QWidget* Parent)
    : QWidget(Parent),
      FCaption(new QLabel(this)),
      FLower(Limit(Qt::AlignRight, this)),
      FTrack(new TTrack(this)),
      FUpper(Limit(Qt::AlignLeft, this)),
      FField(new TValueField(this)),
      FNote(new QLabel(this)) {
  FCaption->setProperty("role", "caption");
  FNote->setProperty("role", "note");
  FNote->setWordWrap(true);
  FNote->hide();
  FField->setProperty("role", "value");
  auto* Column = new QVBoxLayout(this);
  Column->setContentsMargins(0, 0, 0, 0);
  Column->setSpacing(4);
  Column->addWidget(FCaption);
  auto* Line = new QHBoxLayout;
  Line->setSpacing(8);
  Line->addWidget(FLower);
  // The track alone has a stretch factor, so it takes the spare width of the row.
  Line->addWidget(FTrack, 1);
  Line->addWidget(FUpper);
  Line->addSpacing(8);
  Line->addWidget(FField);
  Column->addLayout(Line);
  Column->addWidget(FNote);
}

// The name properties store nothing in the row: each reads and writes the object name of a child,
// so renaming the child directly shows here too.
QString TValueRow::bar() const {
  return FTrack->Bar()->objectName();
}
QString TValueRow::track() const {
  return FTrack->objectName();
}
QString TValueRow::field() const {
  return FField->objectName();
}
QString TValueRow::lowerLimit() const {
  return FLower->objectName();
}
QString TValueRow::upperLimit() const {
  return FUpper->objectName();
}
QString TValueRow::caption() const {
  return FCaption->objectName();
}
QString TValueRow::captionText() const {
  return FCaption->text();
}
void TValueRow::setBar(const QString& Name) {
  FTrack->Bar()->setObjectName(Name);
}
void TValueRow::setTrack(const QString& Name) {
  FTrack->setObjectName(Name);
}
// Names the note along with the field, so the two cannot drift apart when set through this
// property.
void TValueRow::setField(const QString& Name) {
  FField->setObjectName(Name);
  FNote->setObjectName(QString::fromStdString(editor::TValueRows::NoteOf(Name.toStdString())));
}
void TValueRow::setLowerLimit(const QString& Name) {
  FLower->setObjectName(Name);
}
void TValueRow::setUpperLimit(const QString& Name) {
  FUpper->setObjectName(Name);
}
void TValueRow::setCaption(const QString& Name) {
  FCaption->setObjectName(Name);
}
// Changes the text shown, whereas setCaption changes the name the label is found by.
void TValueRow::setCaptionText(const QString& Text) {
  FCaption->setText(Text);
}

}  // namespace ui
