#include "ui/firmware_page.h"

#include <QAbstractButton>
#include <QStyle>
#include <QToolButton>

#include "ui/monitor_style.h"
#include "ui_TabItem3.h"

namespace ui {

QWidget* BuildFirmwarePage() {
  auto* Page = new QWidget;
  Ui::TabItem3().setupUi(Page);
  Page->setStyleSheet(MonitorStyle);
  // The send button has no text: its picture says what it does.
  if (auto* Send = Page->findChild<QToolButton*>("SpeedButton40")) {
    Send->setIcon(Send->style()->standardIcon(QStyle::SP_MediaPlay));
  }
  return Page;
}

void WireFirmwarePage(QWidget& Root, suite::TForm1& Form, const TRun& Run) {
  auto& F = Form.Firmware;
  const std::pair<const char*, std::function<void()>> Buttons[] = {
      {"SpeedButton39", [&F] { F.SpeedButton39Click(); }},
      {"SpeedButton40", [&F] { F.SpeedButton40Click(); }},
  };
  for (const auto& [Name, Handler] : Buttons) {
    if (auto* B = Root.findChild<QAbstractButton*>(Name)) {
      QObject::connect(B, &QAbstractButton::clicked, B, [Run, Handler = Handler] { Run(Handler); });
    }
  }
}

}  // namespace ui
