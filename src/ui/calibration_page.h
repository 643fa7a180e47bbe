#pragma once

#include "suite/main_form.h"
#include "ui/editor_pages.h"

class QWidget;

namespace ui {

// The calibration page (TabItem9 of the main page control): the reference meter's link and
// the voltage and current steps. Page is the page control's empty TabItem9, filled here.
void BuildCalibrationPage(QWidget& Page);
void WireCalibrationPage(QWidget& Root, suite::TForm1& Form, const TRun& Run);

}  // namespace ui
