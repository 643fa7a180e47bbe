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
// Keys, check boxes and buttons of those pages reach their core handlers.
void WireMonitorPages(QWidget& Root, suite::TForm1& Form, TFormBinder& Binder, const TRun& Run);

}  // namespace ui
