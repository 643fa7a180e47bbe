#pragma once

#include <functional>

#include "suite/main_form.h"
#include "ui/form_binder.h"

class QStackedWidget;
class QWidget;

namespace ui {

// Runs one core handler for a user event and brings the window up to date afterwards.
using TRun = std::function<void(const std::function<void()>&)>;

// The pages of the parameter editor, each from its form, added to the page area.
void AddEditorPages(QStackedWidget& Pages);

// Every track and value field of the editor pages reaches its row handler in the core, from
// the core's own tables of which control reaches which row handler (buttons and check boxes:
// WireClicks); the value fields the core lets type into take the keyboard.
void WireEditorPages(QWidget& Root, suite::TForm1& Form, TFormBinder& Binder, const TRun& Run);

}  // namespace ui
