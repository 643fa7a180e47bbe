#pragma once

class QWidget;

namespace ui {

// The firmware page (TabItem3 of the main page control): open an image, send it, and the
// ring gauge with its percentage. Its buttons are wired with the others (WireClicks).
QWidget* BuildFirmwarePage();

}  // namespace ui
