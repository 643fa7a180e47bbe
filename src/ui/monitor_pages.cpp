#include "ui/monitor_pages.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "files/whole_file.h"
#include "monitor/event_selection.h"
#include "monitor/measurements.h"
#include "monitor/remote_keys.h"
#include "ui/gauge_widgets.h"
#include "ui/monitor_style.h"
#include "ui/trend_plot.h"
#include "ui_TabEventos.h"
#include "ui_TabItem2.h"
#include "ui_TabLog.h"
#include "ui_TabRelogio.h"

namespace ui {

namespace {

template <typename TForm>
void AddPage(QStackedWidget& Pages) {
  auto* Page = new QWidget;
  TForm().setupUi(Page);
  Page->setStyleSheet(MonitorStyle);
  Pages.addWidget(Page);
}

void OnClick(QWidget& Root, const char* Name, const TRun& Run, std::function<void()> Handler) {
  if (auto* B = Root.findChild<QAbstractButton*>(Name)) {
    QObject::connect(B, &QAbstractButton::clicked, B,
                     [Run, Handler = std::move(Handler)] { Run(Handler); });
  }
}

// The log whose listing the memo shows now: the title says which.
const monitor::TLogReader& Listed(suite::TForm1& Form) {
  return Form.Model["logTitulo"].Text == Form.EventLog.Kind.Title ? Form.EventLog : Form.FailureLog;
}

void SaveLog(suite::TForm1& Form) {
  const auto Path = Form.Platform.SaveFileDialog("log", "Arquivos CSV|*.csv");
  if (!Path) return;
  try {
    files::WriteWholeFile(*Path, Listed(Form).Csv());
  } catch (const files::TWriteError& E) {
    throw std::runtime_error("Não foi possível gravar " + *Path + ": " + E.Reason());
  }
}

// A measurement group shows while any of its rows does: a model without mains measurements
// has no empty "Rede" frame. The rows are shown and hidden by the core, one by one.
class TGroupFollower : public QObject {
 public:
  TGroupFollower(QWidget& Group, std::vector<QWidget*> Rows)
      : QObject(&Group), FGroup(Group), FRows(std::move(Rows)) {
    for (QWidget* R : FRows) R->installEventFilter(this);
  }
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() == QEvent::ShowToParent || E->type() == QEvent::HideToParent) {
      const bool Any =
          std::any_of(FRows.begin(), FRows.end(), [](const QWidget* R) { return !R->isHidden(); });
      if (FGroup.isHidden() == Any) FGroup.setVisible(Any);
    }
    return QObject::eventFilter(Watched, E);
  }

 private:
  QWidget& FGroup;
  std::vector<QWidget*> FRows;
};

}  // namespace

QWidget* BuildStatusPage() {
  auto* Page = new QWidget;
  Ui::TabItem2().setupUi(Page);
  Page->setStyleSheet(MonitorStyle);
  // One page per model family; the measurements themselves are shared by all of them.
  if (auto* Models = Page->findChild<QStackedWidget*>("TabControl3")) {
    for (const char* Name : {"Fen", "Cev", "Bry"}) {
      auto* P = new QWidget;
      P->setObjectName(Name);
      Models->addWidget(P);
    }
  }
  for (const char* Name : {"grpRede", "grpGerador", "grpCarga"}) {
    auto* Group = Page->findChild<QWidget*>(Name);
    if (!Group) continue;
    std::vector<QWidget*> Rows;
    for (const monitor::TMeasureRow& R : monitor::MeasureRows()) {
      if (auto* Caption = Group->findChild<QWidget*>(QString("st") + R.Row))
        Rows.push_back(Caption);
    }
    new TGroupFollower(*Group, std::move(Rows));
  }
  return Page;
}

void AddMonitorPages(QStackedWidget& Pages) {
  AddPage<Ui::TabLog>(Pages);
  AddPage<Ui::TabEventos>(Pages);
  AddPage<Ui::TabRelogio>(Pages);
}

void WireMonitorPages(QWidget& Root, suite::TForm1& Form, TFormBinder& Binder, const TRun& Run) {
  // The last ten minutes under the panel, across the page.
  if (auto* Column = Root.findChild<QVBoxLayout*>("statusColumn")) {
    Column->addWidget(new TTrendPlot(Form.Trend), 1);
  }
  auto& Keys = Form.Keys;
  for (const auto& K : monitor::TRemoteKeys::Keys) {
    auto* Key = Root.findChild<TPanelKey*>(K.Name);
    if (!Key) continue;
    const std::string Name = K.Name;
    QObject::connect(Key, &QPushButton::pressed, Key,
                     [Run, &Keys, Name] { Run([&Keys, Name] { Keys.MouseDown(Name); }); });
    QObject::connect(Key, &QPushButton::released, Key,
                     [Run, &Keys, Name] { Run([&Keys, Name] { Keys.MouseUp(Name); }); });
    QObject::connect(Key, &QPushButton::clicked, Key,
                     [Run, &Keys, Name] { Run([&Keys, Name] { Keys.Click(Name); }); });
  }

  auto& Events = Form.Events;
  for (int N = 0; N < monitor::TEventSelection::Boxes; ++N) {
    const QString Name = QString::fromStdString(monitor::TEventSelection::BoxName(N));
    auto* Box = Root.findChild<QCheckBox*>(Name);
    if (!Box) continue;
    QObject::connect(Box, &QCheckBox::clicked, Box, [Run, &Events, &Binder, Box, N](bool On) {
      Binder.Invalidate(Box->objectName().toStdString());
      Run([&Events, N, On] { Events.EvChange(N, On); });
    });
  }
  if (auto* All = Root.findChild<QCheckBox*>("all")) {
    QObject::connect(All, &QCheckBox::clicked, All, [Run, &Events, &Binder](bool On) {
      Binder.Invalidate("all");
      Run([&Events, On] { Events.allChange(On); });
    });
  }
  OnClick(Root, "Button12", Run, [&Events] { Events.Button12Click(); });
  OnClick(Root, "SpeedButton125", Run, [&Form] { Form.Clock.SpeedButton125Click(); });
  OnClick(Root, "salvarLog", Run, [&Form] { SaveLog(Form); });
}

}  // namespace ui
