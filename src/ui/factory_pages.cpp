#include "ui/factory_pages.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <string>

#include "factory/service_commands.h"
#include "ui_Tab25.h"
#include "ui_TabItem11.h"
#include "ui_TabTest.h"
#include "ui_calServico.h"

namespace ui {

namespace {

template <typename TForm>
QWidget* Build() {
  auto* Page = new QWidget;
  TForm().setupUi(Page);
  return Page;
}

}  // namespace

QWidget* BuildProductionPage() {
  return Build<Ui::TabItem11>();
}

QWidget* BuildTestScriptPage() {
  return Build<Ui::TabTest>();
}

void AddServiceCodePage(QStackedWidget& Pages) {
  Pages.addWidget(Build<Ui::Tab25>());
}

void WireFactoryPages(QWidget& Root, suite::TForm1& Form, TFormBinder& Binder, const TRun& Run) {
  // The calibration page holds the service commands below its own controls.
  if (auto* Calibration = Root.findChild<QWidget*>("TabItem9")) {
    if (!Calibration->layout()) new QVBoxLayout(Calibration);
    auto* Panel = Build<Ui::calServico>();
    Panel->setParent(Calibration);
    Calibration->layout()->addWidget(Panel);
    if (auto* Column = qobject_cast<QVBoxLayout*>(Calibration->layout())) Column->addStretch(1);
  }
  for (const auto& Box : factory::NumberBoxes()) {
    const std::string Name = Box.Box;
    // What is typed is the box's value; its button (WireClicks) decides what of it is sent.
    if (auto* Edit = Root.findChild<QLineEdit*>(Box.Box)) {
      QObject::connect(Edit, &QLineEdit::textEdited, Edit, [&Form, Run, Name](const QString& T) {
        Run([&Form, Name, Text = T.toStdString()] { Form.Model[Name].Text = Text; });
      });
    }
  }
  Binder.Rescan();
}

}  // namespace ui
