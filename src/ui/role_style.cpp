/*
 * A proxy style that gives a widget its look from its "role" property. LookOf finds the row in the
 * Looks table, and the row is used in two ways: ApplyLook sets font, palette and margins on the
 * widget itself, while the draw methods paint the box each time the widget is painted. The state
 * is held in dynamic properties on the widgets, not in the style. SetMarked and SetTextColor
 * change such a property and then call ApplyLook themselves, because Qt does not polish a widget
 * again for a changed property.
 */
#include "ui/role_style.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOption>
#include <QWidget>
#include <array>

namespace ui {

namespace {

// Holds the colour given through SetTextColor; the property is absent when there is none.
constexpr const char* TextColorProperty = "coreTextColor";
// Set while the widget's palette comes from ApplyLook, so that only such a palette is taken back
// later.
constexpr const char* LookPaletteProperty = "lookPalette";

// Colours are 0xAARRGGBB. In a rounded box a Fill of 0 paints no background and a Width of 0 no
// outline; a Hover of 0 means the fill stays the same under the pointer.
struct TBox {
  QRgb Fill = 0;
  QRgb Border = 0;
  int Width = 0;
  int Radius = 0;
  bool Underline = false;  // the border along the bottom only
  QRgb Hover = 0;          // the fill under the pointer, for a button
};

struct TFont {
  // The defaults allow the short rows of the table: {} leaves the font alone, and {0, Bold} only
  // makes it bold.
  constexpr TFont(qreal Size = 0, bool Bold = false, bool Monospace = false)
      : Size(Size), Bold(Bold), Monospace(Monospace) {}
  qreal Size;  // points; 0: the size the widget has
  bool Bold;
  bool Monospace;
};

struct TLook {
  constexpr TLook(const char* Role, TFont Font, QRgb Text = 0, TBox Box = {}, QMargins Padding = {},
                  QMargins Margin = {})
      : Role(Role), Font(Font), Text(Text), Box(Box), Padding(Padding), Margin(Margin) {}
  const char* Role;
  TFont Font;
  QRgb Text;  // 0: the palette's
  TBox Box;
  QMargins Padding;  // inside the box
  QMargins Margin;   // around it
};

constexpr QRgb Navy = 0xff0d3c74, Ink = 0xff24303f, Grey = 0xff5f6b7a, Green = 0xff1e801e;

// One look for all pages: a role means the same wherever it is used.
constexpr bool Bold = true, Monospace = true;
// A ":marked" row replaces the plain row as a whole and is not laid over it, so it must repeat the
// font, box and padding it wants to keep.
const std::array Looks{
    TLook{"title", {15, Bold}, Navy},
    TLook{"frame", {}, 0, {0xffffffff, 0xffd0d7de, 1, 8}},
    TLook{"caption", {0, Bold}, Ink},
    TLook{"limit", {}, Grey},
    TLook{"value", {11, Bold}, Navy, {0xfff5f8fc, 0xff9aa5b1, 1, 4}, {6, 2, 6, 2}},
    TLook{"value:marked", {11, Bold}, 0xffb71c1c, {0xfffdecea, 0xffd32f2f, 2, 4}, {6, 2, 6, 2}},
    TLook{"day", {11}, 0, {0xfff5f8fc, 0xffc9d3df, 1, 5, false, 0xffe3eefb}},
    TLook{"day:marked", {11, Bold}, 0, {0xfffde7e7, 0xffe53935, 2, 5}},
    TLook{"note", {}, 0xff6d5400, {0xfffff8e1, 0xfff0d889, 1, 6}, {8, 8, 8, 8}},
    TLook{"group", {12, Bold}, Navy},
    TLook{"phase", {8}, Grey, {}, {0, 0, 6, 0}},
    TLook{"cell", {11, Bold}, Navy, {0xfff5f8fc, 0xffc9d2dc, 1, 4}, {6, 1, 6, 1}},
    TLook{"gaugeNumber", {17, Bold}},
    TLook{"gaugeUnit", {0, Bold}, Grey, {}, {0, 0, 0, 4}},
    TLook{"hourSep", {16, Bold}, Ink},
    TLook{"lampCaption", {}, Ink},
    TLook{"clock", {22, Bold, Monospace}, Navy},
    TLook{"percent", {20, Bold}, Green},
    TLook{"listing", {10, false, Monospace}},
    TLook{"notice", {0, Bold}},
    TLook{"warning", {0, Bold}, 0xffb00020},
    TLook{"display", {}, 0, {0xff9fc25a, 0xff26313b, 6, 6}},
    TLook{"displayLine", {15, Bold, Monospace}, 0xff1b2a10},
    TLook{"picture", {20, Bold}, Navy},
    TLook{"tick", {12, Bold}, Green},
    TLook{"axis", {8}, Grey},
    TLook{"month", {15, Bold}, Ink},
    TLook{"alarmTitle", {15, Bold}, 0xffc62828},
    TLook{"large", {11}},
    TLook{"dialogTitle", {14, Bold}, Navy},
    TLook{"explanation", {11}, Ink},
    TLook{"caution", {}, 0xff8a6d00},
    TLook{"alert", {}, 0xff8b1a1a, {0xfffdecea, 0xffe6a5a0, 1, 6}, {8, 8, 8, 8}, {10, 6, 10, 6}},
    TLook{"bar", {}, 0, {0xfff5f7fa, 0xffd0d7de, 1, 0, true}},
};

// A value field with the focus (and not marked).
constexpr TBox FocusBox{0xfff5f8fc, 0xff1f6fd1, 2, 4};

// A widget without the property counts as not marked.
bool Marked(const QWidget* W) {
  return W->property("marked").toBool();
}

// The role's look; a widget the core marked ("marked" property) takes the role's marked look
// where it has one.
const TLook* LookOf(const QWidget* W) {
  if (!W) return nullptr;
  const QVariant Role = W->property("role");
  if (!Role.isValid()) return nullptr;
  const QByteArray Name = Role.toByteArray();
  const QByteArray Wanted = Marked(W) ? Name + ":marked" : Name;
  const TLook* Found = nullptr;
  for (const TLook& L : Looks) {
    // An exact match ends the search, while the plain role is remembered for a marked widget
    // without a row of its own: a marked "title" finds no "title:marked" and gets "title". An
    // unknown role gives null.
    if (Wanted == L.Role) return &L;
    if (Name == L.Role) Found = &L;
  }
  return Found;
}

void DrawBox(QPainter& P, const QRect& R, const TBox& B) {
  if (B.Underline) {
    P.fillRect(R, QColor::fromRgba(B.Fill));
    // bottom() is the last row inside the rectangle, hence the + 1: with rows 0 to 39 and a Width
    // of 1, the line lies on row 39.
    P.fillRect(R.left(), R.bottom() - B.Width + 1, R.width(), B.Width, QColor::fromRgba(B.Border));
    return;
  }
  P.save();
  P.setRenderHint(QPainter::Antialiasing);
  // A pen paints half its width on either side of the path, so the path moves in by that half and
  // the outline stays inside R: a Width of 2 moves it by 1.
  const qreal Half = B.Width / 2.0;
  P.setPen(B.Width > 0 ? QPen(QColor::fromRgba(B.Border), B.Width) : QPen(Qt::NoPen));
  P.setBrush(B.Fill ? QBrush(QColor::fromRgba(B.Fill)) : QBrush(Qt::NoBrush));
  P.drawRoundedRect(QRectF(R).adjusted(Half, Half, -Half, -Half), B.Radius, B.Radius);
  P.restore();
}

// The role's font, colours and room inside its box, and the core's text colour over them;
// run again whenever any of them changes, so it starts from what the widget inherits.
void ApplyLook(QWidget& W) {
  const TLook* L = LookOf(&W);
  const QVariant Core = W.property(TextColorProperty);
  // Bold is also switched off here, which is how "day:marked" goes back to "day": the plain row
  // gives a size, so this block runs and clears the bold.
  if (L && (L->Font.Size > 0 || L->Font.Bold || L->Font.Monospace)) {
    QFont F = W.font();
    if (L->Font.Size > 0) F.setPointSizeF(L->Font.Size);
    F.setBold(L->Font.Bold);
    if (L->Font.Monospace) {
      F.setFamilies({QStringLiteral("monospace")});
      F.setStyleHint(QFont::Monospace);
    }
    if (F != W.font()) W.setFont(F);
  }
  QRgb Text = L ? L->Text : 0;
  // The core's colour wins over the role's. A 0 after this line means that neither gives one.
  if (Core.isValid()) Text = Core.toUInt();
  if (Text == 0) {
    // Its colour gone: the palette follows the page's again. A palette the widget was given
    // by its owner stays.
    if (W.property(LookPaletteProperty).toBool()) {
      W.setProperty(LookPaletteProperty, QVariant());
      W.setPalette(QPalette());
    }
  } else {
    W.setProperty(LookPaletteProperty, true);
    // Built from the parent's palette and not the widget's own, so a colour set earlier does not
    // linger and only the three text colours differ from the surroundings.
    QPalette P = W.parentWidget() ? W.parentWidget()->palette() : QApplication::palette(&W);
    const QColor C = QColor::fromRgba(Text);
    for (const auto Role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
      P.setColor(Role, C);
    }
    // An equal palette that is merely inherited is still set, as it would otherwise follow the
    // parent's next change.
    if (P != W.palette() || !W.testAttribute(Qt::WA_SetPalette)) W.setPalette(P);
  }
  // A widget with a core colour but no role is done here, as it has no box to make room for.
  if (!L) return;
  const int Edge = L->Box.Width;
  // The layout room is margin, border and padding together: "alert" has 10 + 1 + 8 = 19 at the
  // left and 6 + 1 + 8 = 15 at the top. An underlined box needs room only for its line.
  const QMargins Room = L->Box.Underline
                            ? QMargins(0, 0, 0, Edge)
                            : L->Margin + QMargins(Edge, Edge, Edge, Edge) + L->Padding;
  if (auto* Edit = qobject_cast<QLineEdit*>(&W)) {
    // The line edit's own frame already keeps two pixels clear.
    const QMargins Text = L->Padding - QMargins(2, 2, 2, 2);
    // The 6 pixels of padding in "value" leave a text margin of 4 at each side; a role without
    // padding would give -2 and is held at 0.
    Edit->setTextMargins(std::max(0, Text.left()), 0, std::max(0, Text.right()), 0);
  } else if (!Room.isNull() && W.contentsMargins() != Room) {
    // A role that needs no room leaves the margins the widget already has.
    W.setContentsMargins(Room);
  }
}

}  // namespace

// The base style goes first so that the role's look is laid over its settings. Widgets with
// neither a role nor a core colour are left to the base style.
void TRoleStyle::polish(QWidget* W) {
  QProxyStyle::polish(W);
  if (W && (LookOf(W) || W->property(TextColorProperty).isValid())) ApplyLook(*W);
}

void TRoleStyle::drawControl(ControlElement Element, const QStyleOption* Option, QPainter* P,
                             const QWidget* W) const {
  if (Element == CE_ShapedFrame) {
    // A role that sets only a font or text colour keeps the base style's frame.
    if (const TLook* L = LookOf(W); L && (L->Box.Fill || L->Box.Width)) {
      // The whole widget but its margin: the padding lies inside the box.
      DrawBox(*P, W->rect() - L->Margin, L->Box);
      return;
    }
  }
  QProxyStyle::drawControl(Element, Option, P, W);
}

void TRoleStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* P,
                               const QWidget* W) const {
  if (Element == PE_PanelLineEdit || Element == PE_PanelButtonTool) {
    if (const TLook* L = LookOf(W); L && L->Box.Width) {
      // A copy, since focus and pointer change the box for this one painting and the table is
      // shared by all widgets.
      TBox B = L->Box;
      // A marked field keeps its red box while it has the focus, so the mark stays visible during
      // editing.
      if (Element == PE_PanelLineEdit && !Marked(W) && (Option->state & State_HasFocus)) {
        B = FocusBox;
      }
      // Only "day" has a Hover colour; "day:marked" leaves it at 0 and keeps its red fill under
      // the pointer.
      if (B.Hover && (Option->state & State_MouseOver)) B.Fill = B.Hover;
      DrawBox(*P, Option->rect, B);
      return;
    }
  }
  QProxyStyle::drawPrimitive(Element, Option, P, W);
}

void TRoleStyle::drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option,
                                    QPainter* P, const QWidget* W) const {
  // The cast gives null for the options of other controls, which then go to the base style
  // unchanged.
  if (const auto* Box = qstyleoption_cast<const QStyleOptionGroupBox*>(Option);
      Box && Control == CC_GroupBox) {
    // Group titles in the pages' blue; what the group holds keeps its own colours.
    QStyleOptionGroupBox Titled(*Box);
    // Both the palette and textColor are set, as a base style may take the title's colour from
    // either.
    Titled.palette.setColor(QPalette::WindowText, QColor::fromRgba(Navy));
    Titled.textColor = QColor::fromRgba(Navy);
    QProxyStyle::drawComplexControl(Control, &Titled, P, W);
    return;
  }
  QProxyStyle::drawComplexControl(Control, Option, P, W);
}

// Calling it again does nothing while the role style is in use. The application takes ownership of
// the new style.
void UseRoleStyle() {
  if (!dynamic_cast<TRoleStyle*>(QApplication::style())) QApplication::setStyle(new TRoleStyle);
}

void SetMarked(QWidget& W, bool Marked) {
  if (W.property("marked").toBool() == Marked) return;
  W.setProperty("marked", Marked);
  ApplyLook(W);
  // The box is chosen at paint time from the property, so a repaint is asked for even where
  // ApplyLook found nothing to change.
  W.update();
}

// A colour of 0 takes the core's colour away, and the role's own colour, if it has one, comes
// back.
void SetTextColor(QWidget& W, QRgb Argb) {
  const QVariant Was = W.property(TextColorProperty);
  // Nothing to do when a colour is to go and none is set, or when the same one is set again.
  if (Argb == 0 ? !Was.isValid() : Was.isValid() && Was.toUInt() == Argb) return;
  // An invalid QVariant removes the property, which is what the isValid() checks in ApplyLook and
  // polish rely on.
  W.setProperty(TextColorProperty, Argb == 0 ? QVariant() : QVariant(static_cast<uint>(Argb)));
  ApplyLook(W);
}

}  // namespace ui
