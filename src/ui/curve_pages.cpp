#include "ui/curve_pages.h"

#include <QComboBox>
#include <QEvent>
#include <QStackedWidget>
#include <string>
#include <utility>
#include <vector>

#include "editor/holiday_calendar.h"
#include "ui/calendar_days.h"
#include "ui/curve_graph.h"
#include "ui/role_style.h"
#include "ui/sensor_dialog.h"
#include "ui/value_row.h"
#include "ui_TabItem12.h"
#include "ui_TabItem14.h"
#include "ui_TabItem15.h"
#include "ui_TabItem20.h"
#include "ui_Tb3.h"
#include "ui_Tb4.h"

namespace ui {

namespace {

template <typename TForm>
QWidget* AddPage(QStackedWidget& Pages) {
  auto* Page = new QWidget;
  TForm().setupUi(Page);
  Pages.addWidget(Page);
  return Page;
}

// The left half of a time field steps hours, the right half minutes. The halves are value
// fields of their own, laid over the field, so the wheel lands on the zone under the pointer.
void AddTimeZones(QWidget& Page, const char* Field, const char* Hours, const char* Minutes) {
  auto* F = Page.findChild<TValueField*>(Field);
  if (!F) return;
  for (const char* Name : {Hours, Minutes}) {
    auto* Zone = new TValueField(F);
    Zone->setObjectName(Name);
    Zone->setFrame(false);
    // See-through: the field beneath shows its value.
    QPalette Clear = Zone->palette();
    Clear.setColor(QPalette::Base, Qt::transparent);
    Zone->setPalette(Clear);
    Zone->setMinimumWidth(0);
  }
  struct TSplit : QObject {
    TValueField *Field, *Left, *Right;
    TSplit(TValueField* F, TValueField* L, TValueField* R)
        : QObject(F), Field(F), Left(L), Right(R) {}
    bool eventFilter(QObject*, QEvent* E) override {
      if (E->type() == QEvent::Resize || E->type() == QEvent::Show) {
        const int Half = Field->width() / 2;
        Left->setGeometry(0, 0, Half, Field->height());
        Right->setGeometry(Half, 0, Field->width() - Half, Field->height());
      }
      return false;
    }
  };
  F->installEventFilter(
      new TSplit(F, F->findChild<TValueField*>(Hours), F->findChild<TValueField*>(Minutes)));
}

// A click anywhere on a time field.
struct TClickFilter : QObject {
  std::function<void()> OnClick;
  using QObject::QObject;
  bool eventFilter(QObject*, QEvent* E) override {
    if (E->type() == QEvent::MouseButtonPress && OnClick) OnClick();
    return false;
  }
};

}  // namespace

void AddCurvePages(QStackedWidget& Pages) {
  // The maintenance preferences come first: the window starts on that page.
  AddPage<Ui::TabItem14>(Pages);
  AddPage<Ui::TabItem20>(Pages);
  AddPage<Ui::Tb3>(Pages);
  AddPage<Ui::Tb4>(Pages);
  QWidget* Schedules = AddPage<Ui::TabItem12>(Pages);
  AddTimeZones(*Schedules, "hinicio", "Layout86", "Layout85");
  AddTimeZones(*Schedules, "Hfim", "Layout87", "Layout88");
  AddPage<Ui::TabItem15>(Pages);
}

TCurvePages::TCurvePages(QWidget& Root, suite::TForm1& Form, TFormBinder& Binder, const TRun& Run)
    : FForm(Form) {
  auto& Curve = Form.Curve;
  auto& Hours = Form.Schedules;

  const std::pair<const char*, std::function<void(int)>> Combos[] = {
      {"hpdias", [&Hours](int I) { Hours.hpdiasChange(I); }},
      {"ppdias", [&Hours](int I) { Hours.ppdiasChange(I); }},
  };
  for (const auto& [Name, Handler] : Combos) {
    auto* Combo = Root.findChild<QComboBox*>(Name);
    if (!Combo) continue;
    QObject::connect(Combo, &QComboBox::activated, Combo,
                     [&Binder, Run, Combo, Handler = Handler](int I) {
                       Binder.Invalidate(Combo->objectName().toStdString());
                       Run([&Handler, I] { Handler(I); });
                     });
  }

  const std::pair<const char*, std::function<void()>> TimeFields[] = {
      {"hinicio", [&Hours] { Hours.hinicioClick(); }},
      {"Hfim", [&Hours] { Hours.HfimClick(); }},
  };
  for (const auto& [Name, Handler] : TimeFields) {
    auto* Field = Root.findChild<TValueField*>(Name);
    if (!Field) continue;
    for (auto* Zone : Field->findChildren<TValueField*>()) {
      auto* Filter = new TClickFilter(Zone);
      Filter->OnClick = [Run, Handler = Handler] { Run(Handler); };
      Zone->installEventFilter(Filter);
    }
  }

  FGraph = Root.findChild<TCurveGraph*>("curva");
  if (FGraph) FGraph->Attach(Curve, Run);
  FDialog = std::make_unique<TSensorDialog>(Form.Form2, Run, Root);
  for (int Day = 1; Day <= TCalendarDays::Days; ++Day) {
    const std::string Name = editor::THolidayCalendar::DayButton(Day);
    if (auto* B = Root.findChild<QWidget*>(QString::fromStdString(Name)))
      FDays.emplace_back(Name, B);
  }
}

TCurvePages::~TCurvePages() = default;

void TCurvePages::Refresh() {
  FDialog->Refresh();
  if (FGraph) FGraph->Follow();
  // A marked day is set apart by more than its colour.
  for (const auto& [Name, B] : FDays) {
    // Read through the const form: a refresh must not count as a change of the form.
    const bool Marked =
        std::as_const(FForm.Model)[Name].TextColor == editor::THolidayCalendar::Mark;
    SetMarked(*B, Marked);
  }
}

}  // namespace ui
