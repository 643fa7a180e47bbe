/*
 * Shows recorded link frames in a table and the link's counters in a grid, reading both from a
 * recorder held by reference, which must outlive the window. While the window is shown, a timer
 * calls Update, which compares the recorder's change number with FSeen and, if they differ, lets
 * the model follow its ring and refreshes the labels. Pausing points the model at a private copy
 * in FFrozen, whose presence is itself the paused flag. Update then does nothing, so pausing,
 * clearing and saving deal with the copy themselves.
 */
#include "ui/traffic_window.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "app/output_path.h"
#include "diagnostics/traffic_texts.h"
#include "files/whole_file.h"
#include "ui/traffic_model.h"

namespace ui {

TTrafficWindow::TTrafficWindow(diag::TLinkRecorder& Traffic, app::TPlatform& Platform,
                               QWidget* Parent)
    : QWidget(Parent, Qt::Window), FTraffic(Traffic), FPlatform(Platform) {
  setObjectName("trafficWindow");
  setWindowTitle(QString::fromUtf8("Monitor de tráfego — Torvan-Series Suite"));
  auto* Column = new QVBoxLayout(this);

  // The counters of the connection, two rows of four.
  auto* Box = new QGroupBox(QString::fromUtf8("Contadores desde a conexão"), this);
  auto* Grid = new QGridLayout(Box);
  Grid->setHorizontalSpacing(6);
  Grid->setVerticalSpacing(4);
  // Empty counters are enough here: only names and keys are used, and ShowCounters later finds the
  // labels by key.
  const auto Fields = diag::CounterFields({});
  for (std::size_t I = 0; I < Fields.size(); ++I) {
    // Each counter takes two grid columns, name then value. Counter 5 gives row 1 and column 2, so
    // its value goes in column 3; the odd columns are the ones stretched below.
    const int Row = static_cast<int>(I / 4), Col = static_cast<int>(I % 4) * 2;
    auto* Name = new QLabel(QString::fromStdString(Fields[I].Name + ":"), Box);
    Name->setStyleSheet("color: #57606a;");
    auto* Value = new QLabel(Box);
    Value->setObjectName(QString("traffic_") + Fields[I].Key);
    Value->setStyleSheet("font-weight: bold;");
    Value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Grid->addWidget(Name, Row, Col, Qt::AlignRight);
    Grid->addWidget(Value, Row, Col + 1);
    FCounters[Fields[I].Key] = Value;
  }
  for (int Col = 1; Col < 8; Col += 2) Grid->setColumnStretch(Col, 1);
  Column->addWidget(Box);

  auto* Buttons = new QHBoxLayout;
  FPause = new QPushButton(QStringLiteral("Pausar"), this);
  FPause->setObjectName("trafficPause");
  FPause->setCheckable(true);
  connect(FPause, &QPushButton::toggled, this, [this](bool On) { SetPaused(On); });
  auto* Clear = new QPushButton(QStringLiteral("Limpar"), this);
  Clear->setObjectName("trafficClear");
  Clear->setToolTip(QString::fromUtf8("Esvazia a tabela; os contadores continuam."));
  connect(Clear, &QPushButton::clicked, this, [this] { this->Clear(); });
  auto* Save = new QPushButton(QString::fromUtf8("Salvar…"), this);
  Save->setObjectName("trafficSave");
  Save->setToolTip(
      QString::fromUtf8("Grava os quadros da tabela e os contadores num arquivo de texto."));
  connect(Save, &QPushButton::clicked, this, [this] { this->Save(); });
  FState = new QLabel(this);
  FState->setObjectName("trafficState");
  Buttons->addWidget(FPause);
  Buttons->addWidget(Clear);
  Buttons->addWidget(Save);
  Buttons->addStretch(1);
  Buttons->addWidget(FState);
  Column->addLayout(Buttons);

  FModel = new TTrafficModel(this);
  FTable = new QTableView(this);
  FTable->setObjectName("trafficTable");
  FTable->setModel(FModel);
  FTable->verticalHeader()->hide();
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->setWordWrap(false);
  FTable->setShowGrid(false);
  FTable->setAlternatingRowColors(true);
  // Fixed row heights and column widths: nothing is measured over the thousand rows.
  const QFontMetrics Metrics(FTable->font());
  FTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  FTable->verticalHeader()->setDefaultSectionSize(Metrics.height() + 6);
  auto* Header = FTable->horizontalHeader();
  Header->setSectionResizeMode(QHeaderView::Interactive);
  Header->setStretchLastSection(true);
  Header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  const auto Width = [&](const char* Sample) {
    return Metrics.horizontalAdvance(QString::fromUtf8(Sample)) + 16;
  };
  FTable->setColumnWidth(TTrafficModel::ColTime, Width("00:00:00.000"));
  FTable->setColumnWidth(TTrafficModel::ColDirection, Width("Sentido"));
  FTable->setColumnWidth(TTrafficModel::ColFunction, Width("16 escrever registradores 20000 +125"));
  FTable->setColumnWidth(TTrafficModel::ColOutcome, Width("resposta inválida"));
  Column->addWidget(FTable, 1);

  FModel->SetRing(&FTraffic.Frames());
  FTimer.setInterval(RefreshMs);
  connect(&FTimer, &QTimer::timeout, this, [this] { Update(); });
  resize(940, 560);
  // FSeen still holds all ones, so this call is not mistaken for "nothing changed" and gives the
  // labels their first text.
  Update();
}

TTrafficWindow::~TTrafficWindow() = default;

// Updating before the timer starts spares the user up to 250 ms of old rows. A spontaneous event
// comes from the window system, as when a minimized window is restored: it restarts the timer but
// is not announced as a change of visibility.
void TTrafficWindow::showEvent(QShowEvent* E) {
  QWidget::showEvent(E);
  Update();
  FTimer.start();
  if (!E->spontaneous()) emit VisibilityChanged(true);
}

void TTrafficWindow::hideEvent(QHideEvent* E) {
  // Closed or minimized, nothing is drawn: the recorder keeps recording on its own.
  FTimer.stop();
  QWidget::hideEvent(E);
  if (!E->spontaneous()) emit VisibilityChanged(false);
}

void TTrafficWindow::Update() {
  if (Paused() || FTraffic.Changes() == FSeen) return;
  FSeen = FTraffic.Changes();
  QScrollBar* Bar = FTable->verticalScrollBar();
  // The table follows the newest frame unless the user has scrolled up to read.
  const bool Following = Bar->value() >= Bar->maximum();
  // Following has to be read before this call: new rows raise the bar's maximum, and a bar that
  // stood at the end would then look scrolled up. An empty table compares 0 with 0 and so follows.
  const int Dropped = FModel->Follow();
  if (Following) {
    FTable->scrollToBottom();
  } else if (Dropped > 0) {
    // The bar counts in rows, the table view's default: with row 40 on top and 3 rows dropped, the
    // same frame is now row 37. If the frame itself was dropped, the bar stops at its minimum.
    Bar->setValue(Bar->value() - Dropped);  // the rows read stay in place
  }
  ShowCounters(FTraffic.Counters());
  ShowState();
}

// A direct call also sets the button, whose toggled signal leads back here; the first test ends
// that second call, because FFrozen already agrees with On.
void TTrafficWindow::SetPaused(bool On) {
  if (On == Paused()) return;
  if (On) {
    FFrozen = FTraffic.Frames();
    FFrozenCounters = FTraffic.Counters();
    FModel->SetRing(&*FFrozen);
    ShowCounters(FFrozenCounters);
  } else {
    // The model must leave the copy before reset destroys it, or it would be left with a pointer
    // to a ring that is gone.
    FModel->SetRing(&FTraffic.Frames());
    FFrozen.reset();
    // If nothing was recorded during the pause, the change number still equals the old FSeen and
    // Update would return early; this value makes it redraw from the live ring.
    FSeen = ~std::uint64_t{0};
  }
  if (FPause->isChecked() != On) FPause->setChecked(On);
  FPause->setText(On ? QStringLiteral("Continuar") : QStringLiteral("Pausar"));
  // When a pause begins this returns at once, so ShowState is called separately to put the prefix
  // before the row count.
  Update();
  ShowState();
}

// While paused both rings are emptied, so the old frames do not come back on resuming. Follow and
// ShowState are called directly because Update does nothing during a pause.
void TTrafficWindow::Clear() {
  FTraffic.ClearFrames();
  if (FFrozen) FFrozen->Clear();
  FModel->Follow();
  Update();
  ShowState();
}

void TTrafficWindow::Save() {
  const auto Picked = FPlatform.SaveFileDialog("traffic", "Arquivos de texto|*.txt|Todos|*");
  if (!Picked) return;
  const app::TSaveTarget Target = app::SaveTarget(*Picked, ".txt");
  if (!Target.Problem.empty()) {
    FPlatform.ShowMessage(Target.Problem);
    return;
  }
  const std::string* Path = &Target.Path;
  // Built after the dialog closes, so an unpaused save holds the frames present then, not those at
  // the click. A paused save pairs the frozen frames with the counters frozen alongside them.
  const std::string Text = FFrozen ? diag::TrafficFileText(*FFrozen, FFrozenCounters)
                                   : diag::TrafficFileText(FTraffic.Frames(), FTraffic.Counters());
  try {
    files::WriteWholeFile(*Path, Text);
  } catch (const files::TWriteError& E) {
    FPlatform.ShowMessage(E.WindowText() + ". Nada foi gravado.");
  }
}

void TTrafficWindow::ShowCounters(const diag::TLinkCounters& Counters) {
  for (const auto& F : diag::CounterFields(Counters)) {
    // The key must be one the constructor made a label for; any other would insert a null pointer
    // here.
    QLabel* Value = FCounters[F.Key];
    const QString Text = QString::fromStdString(F.Value);
    // A new text drops a selection made in the label, so a counter that stands still can be
    // selected and copied at leisure.
    if (Value->text() != Text) Value->setText(Text);
  }
}

// Counts the model's rows, not the recorder's, so it has to run after Follow or SetRing.
void TTrafficWindow::ShowState() {
  const int Rows = FModel->rowCount();
  QString Text = Rows == 1 ? QStringLiteral("1 quadro") : QString("%1 quadros").arg(Rows);
  if (Paused()) Text = QStringLiteral("Pausado — ") + Text;
  FState->setText(Text);
}

}  // namespace ui
