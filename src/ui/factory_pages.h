#pragma once

#include "suite/main_form.h"
#include "ui/editor_pages.h"
#include "ui/form_binder.h"

class QStackedWidget;
class QWidget;

namespace ui {

// The production test page (TabItem11) and the test-script page (TabTest) of the main page
// control.
QWidget* BuildProductionPage();
QWidget* BuildTestScriptPage();
// The "Enviar código" page (Tab25), in the editor's page area.
void AddServiceCodePage(QStackedWidget& Pages);
// The number boxes' texts reach the core as they are typed; the calibration page (TabItem9)
// gets its service-command groups. The buttons are wired with the others (WireClicks).
void WireFactoryPages(QWidget& Root, suite::TForm1& Form, TFormBinder& Binder, const TRun& Run);

}  // namespace ui
