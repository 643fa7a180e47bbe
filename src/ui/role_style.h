#pragma once

#include <QProxyStyle>
#include <QRgb>

class QWidget;

namespace ui {

// The pages' look: the forms mark their parts with a "role" (a title, a white frame, a value
// cell, a note) and this style gives each role its font, colours and rounded box. It replaces
// style sheets on the pages: a sheet on a page sends every widget below it through Qt's
// style-sheet engine, which keeps rules per widget and cost the window about 10 MB of its
// memory. A widget marked by the core (SetMarked) takes its role's marked look: a value field
// in red, a holiday in red and bold.
class TRoleStyle : public QProxyStyle {
 public:
  void polish(QWidget* W) override;
  using QProxyStyle::polish;
  void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* P,
                   const QWidget* W) const override;
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* P,
                     const QWidget* W) const override;
  void drawComplexControl(ComplexControl Control, const QStyleOptionComplex* Option, QPainter* P,
                          const QWidget* W) const override;
};

// Makes TRoleStyle the application's style, once; the widgets there are polished again.
void UseRoleStyle();

// Marks a widget as the core's (the "marked" property) or takes the mark off, and gives it
// the look that goes with it.
void SetMarked(QWidget& W, bool Marked);

// The core's text colour for a widget (0: the widget's own, or its role's), kept across a
// new polish; cheaper than a style sheet, which would also send the widget through the
// style-sheet engine.
void SetTextColor(QWidget& W, QRgb Argb);

}  // namespace ui
