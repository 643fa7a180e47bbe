#include "ui/firmware_page.h"

#include <QStyle>
#include <QToolButton>

#include "ui_TabItem3.h"

namespace ui {

QWidget* BuildFirmwarePage() {
  auto* Page = new QWidget;
  Ui::TabItem3().setupUi(Page);
  // The send button has no text: its picture says what it does.
  if (auto* Send = Page->findChild<QToolButton*>("SpeedButton40")) {
    Send->setIcon(Send->style()->standardIcon(QStyle::SP_MediaPlay));
  }
  return Page;
}

}  // namespace ui
