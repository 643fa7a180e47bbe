/*
 * Size questions go to the page on screen, with the plain stack's answer as the fallback while
 * there is no page.
 */
#include "ui/page_stack.h"

namespace ui {

TPageStack::TPageStack(QWidget* Parent) : QStackedWidget(Parent) {
  // The hints depend on the current page, so a switch must make the parent layout ask again;
  // otherwise it would keep the room of the page before.
  connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize TPageStack::sizeHint() const {
  const QWidget* Page = currentWidget();
  return Page ? Page->sizeHint() : QStackedWidget::sizeHint();
}

QSize TPageStack::minimumSizeHint() const {
  const QWidget* Page = currentWidget();
  return Page ? Page->minimumSizeHint() : QStackedWidget::minimumSizeHint();
}

bool TPageStack::hasHeightForWidth() const {
  const QWidget* Page = currentWidget();
  return Page ? Page->hasHeightForWidth() : QStackedWidget::hasHeightForWidth();
}

int TPageStack::heightForWidth(int Width) const {
  const QWidget* Page = currentWidget();
  if (!Page) return QStackedWidget::heightForWidth(Width);
  return Page->hasHeightForWidth() ? Page->heightForWidth(Width) : -1;
}

}  // namespace ui
