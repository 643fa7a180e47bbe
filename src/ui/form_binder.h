#pragma once

#include <QPointer>
#include <QWidget>
#include <map>
#include <set>
#include <string>

#include "app/form_model.h"

class QTreeWidgetItem;

namespace ui {

// Brings widgets up to date from the form model: every control record is matched to the
// widget (or tree item) with the same object name, and only records that changed since the
// last pass touch their widget, so a timer that moves nothing repaints nothing.
class TFormBinder {
 public:
  TFormBinder(const app::TFormModel& Model, QWidget* Root);

  // Tree items are not widgets; they are registered by name.
  void AddTreeItem(const std::string& Name, QTreeWidgetItem* Item) { FTreeItems[Name] = Item; }
  // Looks the widgets up again (after widgets were added).
  void Rescan();
  void Refresh();
  // Applies the control once more at the next refresh, even if the model did not move: after
  // a click the widget may show what the user did rather than what the core made of it.
  void Invalidate(const std::string& Name);

 private:
  void Apply(const std::string& Name, const app::TControl& C, const app::TControl* Before);
  // Orders the sections of a frame marked "stackedByY" top-down by their model Y.
  void StackByY(QWidget& Frame);

  const app::TFormModel& FModel;
  QPointer<QWidget> FRoot;
  std::map<std::string, QPointer<QWidget>> FWidgets;
  std::map<std::string, QTreeWidgetItem*> FTreeItems;
  std::map<std::string, app::TControl> FApplied;
  std::uint64_t FSeenTouches = ~std::uint64_t{0};  // all of them: a whole pass is due
  std::set<std::string> FForced;                   // to apply again at the next pass
  std::set<QWidget*> FRestack;                     // frames to reorder at the end of this refresh
};

}  // namespace ui
