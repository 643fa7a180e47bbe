#include "ui/factory_pages.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <string>

#include "factory/preset_table.h"
#include "factory/service_commands.h"
#include "ui/monitor_style.h"
#include "ui_Tab25.h"
#include "ui_TabItem11.h"
#include "ui_TabTest.h"
#include "ui_calServico.h"

namespace ui {

namespace {

const QString FactoryStyle = QString(MonitorStyle) + R"(
QLabel[role="notice"] { font-weight: bold; }
QLabel[role="warning"] { color: #b00020; font-weight: bold; }
QGroupBox { font-weight: bold; color: #0d3c74; }
QGroupBox QPushButton, QGroupBox QRadioButton { font-weight: normal; color: #24303f; }
)";

template <typename TForm>
QWidget* Build() {
  auto* Page = new QWidget;
  TForm().setupUi(Page);
  Page->setStyleSheet(FactoryStyle);
  return Page;
}

void OnClick(QWidget& Root, const std::string& Name, const TRun& Run,
             std::function<void()> Handler) {
  if (auto* B = Root.findChild<QAbstractButton*>(QString::fromStdString(Name))) {
    QObject::connect(B, &QAbstractButton::clicked, B,
                     [Run, Handler = std::move(Handler)] { Run(Handler); });
  }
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
  auto& P = Form.Presets;
  for (const auto& Preset : factory::Presets()) {
    const std::string Name = Preset.Button;
    OnClick(Root, Name, Run, [&P, Name] { P.PresetClick(Name); });
  }
  for (const auto& Day : factory::Weekdays()) {
    const std::string Name = Day.Button;
    OnClick(Root, Name, Run, [&P, Name] { P.WeekdayClick(Name); });
  }
  for (const auto& Mode : factory::IdleModes()) {
    const std::string Name = Mode.Button;
    OnClick(Root, Name, Run, [&P, Name] { P.IdleClick(Name); });
  }
  auto& S = Form.Service;
  OnClick(Root, "iniCal", Run, [&S] { S.iniCalClick(); });
  OnClick(Root, "Button5", Run, [&S] { S.Button5Click(); });
  OnClick(Root, "Button3", Run, [&S] { S.Button3Click(); });
  OnClick(Root, "Button22", Run, [&S] { S.Button22Click(); });
  OnClick(Root, "Button25", Run, [&S] { S.Button25Click(); });
  for (const auto& Box : factory::NumberBoxes()) {
    const std::string Name = Box.Box;
    // What is typed is the box's value; its button decides what of it is sent.
    if (auto* Edit = Root.findChild<QLineEdit*>(Box.Box)) {
      QObject::connect(Edit, &QLineEdit::textEdited, Edit, [&Form, Run, Name](const QString& T) {
        Run([&Form, Name, Text = T.toStdString()] { Form.Model[Name].Text = Text; });
      });
    }
    OnClick(Root, Box.Button, Run, [&S, &Binder, Name] {
      S.SendBox(Name);
      Binder.Invalidate(Name);
    });
  }
  Binder.Rescan();
}

}  // namespace ui
