#include "ui/calibration_page.h"

#include <QAbstractButton>
#include <QComboBox>

#include "ui/monitor_style.h"
#include "ui_TabItem9.h"

namespace ui {

void BuildCalibrationPage(QWidget& Page) {
  Ui::TabItem9().setupUi(&Page);
  Page.setStyleSheet(MonitorStyle);
}

void WireCalibrationPage(QWidget& Root, suite::TForm1& Form, const TRun& Run) {
  auto& C = Form.Calibration;
  const std::pair<const char*, std::function<void()>> Buttons[] = {
      {"SpeedButton127", [&C] { C.SpeedButton127Click(); }},
      {"Button7", [&C] { C.Button7Click(); }},
      {"Button8", [&C] { C.Button8Click(); }},
      {"Button9", [&C] { C.Button9Click(); }},
  };
  for (const auto& [Name, Handler] : Buttons) {
    if (auto* B = Root.findChild<QAbstractButton*>(Name)) {
      QObject::connect(B, &QAbstractButton::clicked, B, [Run, Handler = Handler] { Run(Handler); });
    }
  }
  if (auto* Ports = Root.findChild<QComboBox*>("PortaQx")) {
    QObject::connect(Ports, &QComboBox::activated, Ports, [Run, &C, Ports](int Index) {
      const std::string Port = Ports->itemText(Index).toStdString();
      Run([&C, Port] { C.PortaQxChange(Port); });
    });
  }
}

}  // namespace ui
