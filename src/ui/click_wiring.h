#pragma once

#include <functional>
#include <map>
#include <string>

#include "suite/main_form.h"
#include "ui/editor_pages.h"
#include "ui/form_binder.h"

class QAbstractButton;
class QWidget;

namespace ui {

// What the window does after a control's handler, besides drawing the model again: put the
// cursor back into a field, say.
using TAfterClick = std::map<std::string, std::function<void()>>;

// Every button and check box of the pages under Root reaches the handler the core's table
// (suite::ClickHandlers) gives it, through one connection of its clicked signal per entry.
// Call once, after every page is built.
void WireClicks(QWidget& Root, suite::TForm1& Form, TFormBinder& Binder, const TRun& Run,
                const TAfterClick& After = {});

// After a click the whole group follows the model again: the core decides what is checked.
void InvalidateGroup(TFormBinder& Binder, const QAbstractButton& Clicked);

}  // namespace ui
