/*
 * Fills the calibration page from its form and passes a chosen port's text to the core; wiring
 * finds the box by name, so build first.
 */
#include "ui/calibration_page.h"

#include <QComboBox>

#include "ui_TabItem9.h"

namespace ui {

void BuildCalibrationPage(QWidget& Page) {
  Ui::TabItem9().setupUi(&Page);
}

void WireCalibrationPage(QWidget& Root, suite::TForm1& Form, const TRun& Run) {
  auto& C = Form.Calibration;
  if (auto* Ports = Root.findChild<QComboBox*>("PortaQx")) {
    // Qt emits activated for the user's choice, not for changes made by code.
    QObject::connect(Ports, &QComboBox::activated, Ports, [Run, &C, Ports](int Index) {
      const std::string Port = Ports->itemText(Index).toStdString();
      Run([&C, Port] { C.PortaQxChange(Port); });
    });
  }
}

}  // namespace ui
