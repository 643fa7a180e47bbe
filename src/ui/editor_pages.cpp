#include "ui/editor_pages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QStackedWidget>
#include <string>
#include <utility>
#include <vector>

#include "editor/value_rows.h"
#include "ui/value_row.h"
#include "ui_AC.h"
#include "ui_CRDCGR.h"
#include "ui_Funcionamento.h"
#include "ui_TabItem13.h"
#include "ui_TabItem16.h"
#include "ui_TabItem17.h"
#include "ui_TabItem19.h"
#include "ui_Tb1.h"
#include "ui_Tb2.h"
#include "ui_vhzTab.h"

namespace ui {

namespace {

// One look for all pages; the forms mark their parts with a "role".
constexpr const char* PageStyle = R"(
QLabel[role="title"] { font-size: 15pt; font-weight: bold; color: #0d3c74; }
QFrame[role="frame"] { background: #ffffff; border: 1px solid #d0d7de; border-radius: 8px; }
QLabel[role="caption"] { font-weight: bold; color: #24303f; }
QLabel[role="limit"] { color: #5f6b7a; }
QLineEdit[role="value"] {
  font-size: 11pt; font-weight: bold; color: #0d3c74; background: #f5f8fc;
  border: 1px solid #9aa5b1; border-radius: 4px; padding: 2px 6px;
}
QLabel[role="note"] {
  color: #6d5400; background: #fff8e1; border: 1px solid #f0d889; border-radius: 6px;
  padding: 8px;
}
QGroupBox { border: 1px solid #d0d7de; border-radius: 6px; margin-top: 10px; padding-top: 6px; }
QGroupBox::title { subcontrol-origin: margin; left: 8px; color: #0d3c74; }
)";

template <typename TForm>
void AddPage(QStackedWidget& Pages) {
  auto* Page = new QWidget;
  TForm().setupUi(Page);
  Pages.addWidget(Page);
}

using TChoice = std::pair<std::string, std::function<void()>>;

// Every radio button of the editor pages with its click handler.
std::vector<TChoice> Choices(suite::TForm1& Form) {
  auto& P = Form.ParamPages;
  auto& A = Form.AuxPages;
  auto& R = Form.ProtPages;
  std::vector<TChoice> C = {
      {"Action1", [&P] { P.Action1Click(); }}, {"Action2", [&P] { P.Action2Click(); }},
      {"rbSF0", [&P] { P.rbSF0Click(); }},     {"RbSF1", [&P] { P.RbSF1Click(); }},
      {"rbLog0", [&A] { A.rbLog0Click(); }},   {"rbLog1", [&A] { A.rbLog1Click(); }},
      {"rbD0", [&R] { R.rbD0Click(); }},       {"rbD1", [&R] { R.rbD1Click(); }},
      {"rbE0", [&R] { R.rbE0Click(); }},       {"rbE1", [&R] { R.rbE1Click(); }},
      {"rbF0", [&R] { R.rbF0Click(); }},       {"RbF1", [&R] { R.RbF1Click(); }},
      {"rbMF0", [&R] { R.rbMF0Click(); }},     {"rbMF1", [&R] { R.rbMF1Click(); }},
  };
  const auto Numbered = [&C](const char* Prefix, int Count, const std::function<void(int)>& Fn) {
    for (int K = 0; K < Count; ++K) C.emplace_back(Prefix + std::to_string(K), [Fn, K] { Fn(K); });
  };
  Numbered("rbFB", 3, [&P](int K) { P.rbFBClick(K); });
  Numbered("rbCH", 3, [&P](int K) { P.rbCHClick(K); });
  Numbered("rbML", 4, [&P](int K) { P.rbMLClick(K); });
  // A button's code is its number, as its tab order is in the lists the controller names.
  Numbered("rbM", editor::TAuxPages::EngineButtons, [&P](int K) { P.rbM0Click(K); });
  Numbered("earb", editor::TAuxPages::InputButtons, [&A](int K) { A.earb0Click(K); });
  Numbered("sarb", editor::TAuxPages::OutputButtons, [&A](int K) { A.earb0Click(K); });
  return C;
}

// After a click the whole group follows the model again: the core decides what is checked.
void InvalidateGroup(TFormBinder& Binder, const QAbstractButton& Clicked) {
  Binder.Invalidate(Clicked.objectName().toStdString());
  if (!Clicked.autoExclusive() || !Clicked.parentWidget()) return;
  for (const auto* B : Clicked.parentWidget()->findChildren<QAbstractButton*>(
           QString(), Qt::FindDirectChildrenOnly)) {
    Binder.Invalidate(B->objectName().toStdString());
  }
}

}  // namespace

void AddEditorPages(QStackedWidget& Pages) {
  Pages.setStyleSheet(PageStyle);
  AddPage<Ui::vhzTab>(Pages);
  AddPage<Ui::CRDCGR>(Pages);
  AddPage<Ui::Tb1>(Pages);
  AddPage<Ui::AC>(Pages);
  AddPage<Ui::TabItem13>(Pages);
  AddPage<Ui::Funcionamento>(Pages);
  AddPage<Ui::Tb2>(Pages);
  AddPage<Ui::TabItem17>(Pages);
  AddPage<Ui::TabItem16>(Pages);
  AddPage<Ui::TabItem19>(Pages);
}

void WireEditorPages(QWidget& Root, suite::TForm1& Form, TFormBinder& Binder, const TRun& Run) {
  editor::TValueRows& Rows = Form.Rows;
  for (const editor::TTrackControl& C : editor::TrackControls()) {
    auto* Track = Root.findChild<TTrack*>(C.Name);
    if (!Track) continue;  // on a page still to come
    Track->OnMove = [Run, &Rows](float X) { Run([&Rows, X] { Rows.MouseMove(X); }); };
    Track->OnClick = [Run, &Rows, &C] {
      Run([&Rows, &C] { editor::Click(Rows, C, editor::TValueRows::FullWidth); });
    };
    Track->OnWheel = [Run, &Rows, &C](int Delta) {
      Run([&Rows, &C, Delta] { editor::Wheel(Rows, C, Delta); });
    };
  }
  for (const editor::TWheelControl& C : editor::WheelControls()) {
    auto* Field = Root.findChild<TValueField*>(C.Name);
    if (!Field) continue;
    Field->OnWheel = [Run, &Rows, &C](int Delta) {
      Run([&Rows, &C, Delta] { editor::Wheel(Rows, C, Delta); });
    };
  }
  for (auto& [Name, Handler] : Choices(Form)) {
    auto* Button = Root.findChild<QAbstractButton*>(QString::fromStdString(Name));
    if (!Button) continue;
    QObject::connect(Button, &QAbstractButton::clicked, Button,
                     [&Binder, Run, Button, Handler = Handler] {
                       InvalidateGroup(Binder, *Button);
                       Run(Handler);
                     });
  }
  if (auto* Box = Root.findChild<QCheckBox*>("boiaMerid")) {
    auto& R = Form.ProtPages;
    QObject::connect(Box, &QCheckBox::clicked, Box, [&Binder, Run, &R, Box](bool Checked) {
      InvalidateGroup(Binder, *Box);
      Run([&R, Checked] { R.boiaMeridChange(Checked); });
    });
  }
}

}  // namespace ui
