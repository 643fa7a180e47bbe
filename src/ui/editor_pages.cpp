/*
 * Builds the parameter editor's pages and connects the tracks and value fields on them to the
 * core's row handlers. Controls are looked up by object name under Root, so a page must already be
 * in that widget tree when WireEditorPages runs; names not found are skipped. User events then
 * travel from the widget's callback through Run into the core.
 */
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

template <typename TForm>
void AddPage(QStackedWidget& Pages) {
  auto* Page = new QWidget;
  // The form object can be a temporary because setupUi hangs the widgets it makes on Page, which
  // the stack then owns.
  TForm().setupUi(Page);
  Pages.addWidget(Page);
}

}  // namespace

void AddEditorPages(QStackedWidget& Pages) {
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
    // These callbacks hold references to Rows and to the table entry, so both the form and the
    // core's table must outlive the widgets.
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
    // Asked of the core at each call instead of being stored here, so the answer follows the
    // core's present state.
    Field->Typeable = [&Rows, &F] { return Rows.Typeable(F); };
    // The field shows what the core made of the keys even where its record did not move (a
    // value typed as it stood, junk typed and then Escape).
    const auto Then = [&Binder, &F, Run](const std::function<void()>& Fn) {
      // Invalidate has to come before Run, because the refresh that follows the handler is the one
      // that must apply this field again.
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
