#pragma once

#include "suite/main_form.h"
#include "ui/editor_pages.h"
#include "ui/form_binder.h"

class QStackedWidget;
class QWidget;

namespace ui {

// The customization, redundant-mode, network and advanced pages, each from its form, in the
// editor's page area.
void AddSettingsPages(QStackedWidget& Pages);
// Their edits reach the core's handlers (the buttons and the check box: WireClicks).
void WireSettingsPages(QWidget& Root, suite::TForm1& Form, const TRun& Run);

}  // namespace ui
