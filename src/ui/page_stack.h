#pragma once

#include <QStackedWidget>

namespace ui {

// The window's pages, as big as the page on screen: a plain stack asks for room for its
// largest page, so a window that fits the start page would scroll it for a page not shown.
class TPageStack : public QStackedWidget {
 public:
  explicit TPageStack(QWidget* Parent = nullptr);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // A scroll area asks a stack of pages with wrapped text for the height at a width: the
  // tallest page's, unless the stack answers for the page on screen.
  bool hasHeightForWidth() const override;
  int heightForWidth(int Width) const override;
};

}  // namespace ui
