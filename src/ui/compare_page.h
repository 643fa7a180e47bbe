#pragma once

#include <QTreeWidget>
#include <functional>
#include <string>

#include "suite/main_form.h"
#include "ui/editor_pages.h"
#include "ui/gauge_widgets.h"

namespace ui {

// The list of "Comparar com arquivo…": one branch per page, one row per word that differs,
// drawn from the control's items (page, caption and the two values, tab-separated) and its
// text (the column headers).
class TCompareList : public QTreeWidget, public TDrawnControl {
  Q_OBJECT
 public:
  explicit TCompareList(QWidget* Parent = nullptr);
  void Draw(const app::TControl& C) override;

 private:
  std::vector<std::string> FItems;
  std::string FHeader;
};

// The page, named as the core names it, for the editor's page area.
QWidget* BuildComparePage();

// A double click on a word's row opens the page that shows the word (OpenItem gets the tree
// item of that page).
void WireComparePage(QWidget& Root, suite::TForm1& Form,
                     std::function<void(const std::string& Item)> OpenItem);

}  // namespace ui
