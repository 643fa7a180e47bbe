#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "suite/main_form.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

// The parameter tree: "Controlador" with "Parametrização" and its branches, the factory
// items beside it. Each item carries its control's name (Qt::UserRole); the texts of the
// items the core knows come from the form model.
std::map<std::string, QTreeWidgetItem*> BuildParameterTree(QTreeWidget& Tree);

// An item in a colour (0: the tree's own) and bold, so a marked page stands out in any theme.
void SetTreeMark(QTreeWidgetItem& Item, std::uint32_t Color);
// A branch takes the mark of the first marked item below it, so a mark inside a closed branch
// still shows; a branch with none below it keeps its own.
void MarkParents(QTreeWidget& Tree);

// What a click on each item that opens a page does. Items not listed do nothing on a click
// ("Controlador" takes the keys held and is wired by the window).
std::map<std::string, std::function<void()>> TreeClickHandlers(suite::TForm1& Form);

}  // namespace ui
