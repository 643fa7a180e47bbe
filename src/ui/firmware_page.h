#pragma once

#include "suite/main_form.h"
#include "ui/editor_pages.h"

class QWidget;

namespace ui {

// The firmware page (TabItem3 of the main page control): open an image, send it, and the
// ring gauge with its percentage.
QWidget* BuildFirmwarePage();
void WireFirmwarePage(QWidget& Root, suite::TForm1& Form, const TRun& Run);

}  // namespace ui
