#include "ui/monitor_pages.h"

#include <QEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "monitor/live_status.h"
#include "monitor/measurements.h"
#include "monitor/remote_keys.h"
#include "ui/gauge_widgets.h"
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
  // Back to the tree and its page as they were: the parameters are on screen already.
  if (auto* Column = Page->findChild<QVBoxLayout*>("statusColumn")) {
    auto* Back = new QPushButton(QString::fromUtf8("Voltar aos parâmetros"), Page);
    Back->setObjectName(monitor::TLiveStatus::BackButton);
    Back->setToolTip(
        QString::fromUtf8("Volta à árvore de parâmetros sem ler o controlador de novo"));
    Column->insertWidget(0, Back, 0, Qt::AlignLeft);
  }
  Pages.addWidget(Page);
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
  // Back to the tree and its page as they were: the parameters are on screen already.
  if (auto* Column = Page->findChild<QVBoxLayout*>("statusColumn")) {
    auto* Back = new QPushButton(QString::fromUtf8("Voltar aos parâmetros"), Page);
    Back->setObjectName(monitor::TLiveStatus::BackButton);
    Back->setToolTip(
        QString::fromUtf8("Volta à árvore de parâmetros sem ler o controlador de novo"));
    Column->insertWidget(0, Back, 0, Qt::AlignLeft);
  }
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

void WireMonitorPages(QWidget& Root, suite::TForm1& Form, const TRun& Run) {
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
  }
}

}  // namespace ui
