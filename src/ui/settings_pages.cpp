#include "ui/settings_pages.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QValidator>

#include "ui_TabFab.h"
#include "ui_TabItem23.h"
#include "ui_ssid.h"
#include "ui_t24.h"

namespace ui {

namespace {

template <typename TForm>
void AddPage(QStackedWidget& Pages) {
  auto* Page = new QWidget;
  TForm().setupUi(Page);
  Pages.addWidget(Page);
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

void WireSettingsPages(QWidget& Root, suite::TForm1& Form, const TRun& Run) {
  auto& S = Form.Settings;
  auto& M = Form.Model;
  OnEdit(Root, "Edit32", Run, [&S](const std::string& T) { S.Edit32Change(T); });
  OnEdit(Root, "Edit38", Run, [&S](const std::string& T) { S.Edit38Change(T); });
  // NumberBox5 is a number box of the service commands, which takes its text in.
  for (const char* Name :
       {"macaddress", "EditSSID", "EditPWD", "NumberBox6", "NumberBox7", "NumberBox9"}) {
    const std::string Control = Name;
    OnEdit(Root, Name, Run, [&M, Control](const std::string& T) { M[Control].Text = T; });
  }
  // The number boxes take digits only, as a number box does.
  for (const char* Box : {"NumberBox5", "NumberBox6", "NumberBox7", "NumberBox9"}) {
    if (auto* Edit = Root.findChild<QLineEdit*>(Box))
      Edit->setValidator(new QIntValidator(0, 65535, Edit));
  }
}

}  // namespace ui
