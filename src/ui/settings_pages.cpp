#include "ui/settings_pages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QStackedWidget>
#include <QValidator>

#include "ui_TabFab.h"
#include "ui_TabItem23.h"
#include "ui_ssid.h"
#include "ui_t24.h"

namespace ui {

namespace {

constexpr const char* SettingsStyle = R"(
QLabel[role="title"] { font-size: 15pt; font-weight: bold; color: #0d3c74; }
QFrame[role="frame"] { background: #ffffff; border: 1px solid #d0d7de; border-radius: 8px; }
QLabel[role="caption"] { font-weight: bold; color: #24303f; }
QFrame[role="display"] { background: #9fc25a; border: 6px solid #26313b; border-radius: 6px; }
QLabel[role="displayLine"] {
  font-family: monospace; font-size: 15pt; font-weight: bold; color: #1b2a10;
}
QLabel[role="picture"] { font-size: 20pt; font-weight: bold; color: #0d3c74; }
QLabel[role="tick"] { font-size: 12pt; font-weight: bold; color: #1e801e; }
QGroupBox { border: 1px solid #d0d7de; border-radius: 6px; margin-top: 10px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; color: #0d3c74; }
)";

template <typename TForm>
void AddPage(QStackedWidget& Pages) {
  auto* Page = new QWidget;
  TForm().setupUi(Page);
  Page->setStyleSheet(SettingsStyle);
  Pages.addWidget(Page);
}

void OnClick(QWidget& Root, const char* Name, const TRun& Run, std::function<void()> Handler) {
  if (auto* B = Root.findChild<QAbstractButton*>(Name)) {
    QObject::connect(B, &QAbstractButton::clicked, B,
                     [Run, Handler = std::move(Handler)] { Run(Handler); });
  }
}

// What is typed goes into the model as it is typed; Change does what the page does with it.
void OnEdit(QWidget& Root, const char* Name, const TRun& Run,
            std::function<void(const std::string&)> Change) {
  auto* Edit = Root.findChild<QLineEdit*>(Name);
  if (!Edit) return;
  QObject::connect(Edit, &QLineEdit::textEdited, Edit,
                   [Run, Change = std::move(Change)](const QString& Text) {
                     const std::string T = Text.toStdString();
                     Run([&Change, &T] { Change(T); });
                   });
}

}  // namespace

void AddSettingsPages(QStackedWidget& Pages) {
  AddPage<Ui::TabItem23>(Pages);
  AddPage<Ui::t24>(Pages);
  AddPage<Ui::ssid>(Pages);
  AddPage<Ui::TabFab>(Pages);
}

void WireSettingsPages(QWidget& Root, suite::TForm1& Form, TFormBinder& Binder, const TRun& Run) {
  auto& S = Form.Settings;
  auto& M = Form.Model;
  OnEdit(Root, "Edit32", Run, [&S](const std::string& T) { S.Edit32Change(T); });
  OnEdit(Root, "Edit38", Run, [&S](const std::string& T) { S.Edit38Change(T); });
  for (const char* Name : {"macaddress", "EditSSID", "EditPWD", "NumberBox5", "NumberBox6",
                           "NumberBox7", "NumberBox9"}) {
    const std::string Control = Name;
    OnEdit(Root, Name, Run, [&M, Control](const std::string& T) { M[Control].Text = T; });
  }
  // The number boxes take digits only, as a number box does.
  for (const char* Box : {"NumberBox5", "NumberBox6", "NumberBox7", "NumberBox9"}) {
    if (auto* Edit = Root.findChild<QLineEdit*>(Box))
      Edit->setValidator(new QIntValidator(0, 65535, Edit));
  }
  if (auto* Box = Root.findChild<QCheckBox*>("cbWiFi")) {
    QObject::connect(Box, &QCheckBox::clicked, Box, [Run, &S, &Binder](bool On) {
      Binder.Invalidate("cbWiFi");
      Run([&S, On] { S.cbWiFiChange(On); });
    });
  }
  OnClick(Root, "SpeedButton126", Run, [&S] { S.SpeedButton126Click(); });
  if (auto* Send = Root.findChild<QAbstractButton*>("SpeedButton128")) {
    auto* Id = Root.findChild<QLineEdit*>("macaddress");
    QObject::connect(Send, &QAbstractButton::clicked, Send, [Run, &S, Id] {
      Run([&S] { S.SpeedButton128Click(); });
      if (S.FocusMacaddress && Id) Id->setFocus();
    });
  }
  OnClick(Root, "Enviar", Run, [&S] { S.EnviarClick(); });
  OnClick(Root, "Button14", Run, [&S] { S.Button14Click(); });
  OnClick(Root, "Button15", Run, [&S] { S.Button15Click(); });
  OnClick(Root, "Button16", Run, [&S] { S.Button16Click(); });
  OnClick(Root, "Button17", Run, [&S] { S.Button17Click(); });
  OnClick(Root, "Button18", Run, [&S] { S.Button18Click(); });
  OnClick(Root, "Button19", Run, [&S] { S.Button19Click(); });
  OnClick(Root, "Button20", Run, [&S] { S.Button20Click(); });
  OnClick(Root, "Button21", Run, [&S] { S.Button21Click(); });
}

}  // namespace ui
