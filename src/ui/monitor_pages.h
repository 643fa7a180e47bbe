#pragma once

#include <string>

#include "monitor/log_reader.h"
#include "suite/main_form.h"
#include "ui/editor_pages.h"
#include "ui/form_binder.h"

class QStackedWidget;
class QWidget;

namespace ui {

// The live status panel (TabItem2 of the main page control): measurements, gauges, hour
// meter, lamps and the front-panel keys.
QWidget* BuildStatusPage();
// The log listing, the event selection and the clock pages, in the editor's page area.
void AddMonitorPages(QStackedWidget& Pages);
// The trend plot joins the status page; the panel keys' presses and releases reach the core
// (their clicks, and the pages' other buttons and check boxes: WireClicks).
void WireMonitorPages(QWidget& Root, suite::TForm1& Form, const TRun& Run);

}  // namespace ui
