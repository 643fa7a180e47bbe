#include "ui/editor_pages.h"

#include <QStackedWidget>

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
QLineEdit[role="value"]:focus { border: 2px solid #1f6fd1; }
QLineEdit[role="value"][marked="true"] {
  color: #b71c1c; background: #fdecea; border: 2px solid #d32f2f;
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
  for (const editor::TTypedField& F : editor::TypedFields()) {
    auto* Field = Root.findChild<TValueField*>(F.Name);
    if (!Field) continue;
    Field->TakeKeys();
    Field->Typeable = [&Rows, &F] { return Rows.Typeable(F); };
    // The field shows what the core made of the keys even where its record did not move (a
    // value typed as it stood, junk typed and then Escape).
    const auto Then = [&Binder, &F, Run](const std::function<void()>& Fn) {
      Binder.Invalidate(F.Name);
      Run(Fn);
    };
    Field->OnEnter = [Then, &Rows, &F](const QString& Text) {
      Then([&Rows, &F, T = Text.toStdString()] { Rows.Type(F, T); });
    };
    Field->OnEscape = [Then, &Rows, &F] { Then([&Rows, &F] { Rows.Restore(F); }); };
    Field->OnStep = [Then, &Rows, &F](int Steps) {
      Then([&Rows, &F, Steps] { Rows.Step(F, Steps); });
    };
  }
}

}  // namespace ui
