/*
 * Connects the buttons under Root to the core's click handlers by object name. A click first
 * invalidates the binder's entries, then runs the handler through Run, then does the window's own
 * follow-up.
 */
#include "ui/click_wiring.h"

#include <QAbstractButton>
#include <QWidget>

#include "suite/click_handlers.h"

namespace ui {

void InvalidateGroup(TFormBinder& Binder, const QAbstractButton& Clicked) {
  Binder.Invalidate(Clicked.objectName().toStdString());
  // In an auto-exclusive group Qt unchecks a sibling by itself, so the siblings under the same
  // parent are invalidated too.
  if (!Clicked.autoExclusive() || !Clicked.parentWidget()) return;
  for (const auto* B : Clicked.parentWidget()->findChildren<QAbstractButton*>(
           QString(), Qt::FindDirectChildrenOnly)) {
    Binder.Invalidate(B->objectName().toStdString());
  }
}

void WireClicks(QWidget& Root, suite::TForm1& Form, TFormBinder& Binder, const TRun& Run,
                const TAfterClick& After) {
  for (suite::TClickHandler& H : suite::ClickHandlers(Form)) {
    auto* B = Root.findChild<QAbstractButton*>(QString::fromStdString(H.Control));
    if (!B) continue;
    std::function<void()> Then;
    if (const auto A = After.find(H.Control); A != After.end()) Then = A->second;
    // The connection owns the moved handler, so it outlives the table and the reference handed to
    // Run stays valid.
    QObject::connect(B, &QAbstractButton::clicked, B,
                     [&Binder, Run, B, H = std::move(H), Then = std::move(Then)](bool Checked) {
                       if (B->isCheckable()) InvalidateGroup(Binder, *B);
                       if (!H.Redraw.empty()) Binder.Invalidate(H.Redraw);
                       Run([&H, Checked] { H.Click(Checked); });
                       if (Then) Then();
                     });
  }
}

}  // namespace ui
