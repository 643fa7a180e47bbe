#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

#include "ui/artwork.h"
#include "ui/calibration_page.h"
#include "ui/click_wiring.h"
#include "ui/compare_page.h"
#include "ui/curve_pages.h"
#include "ui/editor_pages.h"
#include "ui/elided_label.h"
#include "ui/factory_pages.h"
#include "ui/firmware_page.h"
#include "ui/link_choices.h"
#include "ui/monitor_pages.h"
#include "ui/page_stack.h"
#include "ui/parameter_tree.h"
#include "ui/port_combo_box.h"
#include "ui/port_watcher.h"
#include "ui/progress_track.h"
#include "ui/role_style.h"
#include "ui/settings_pages.h"
#include "ui/start_web_view.h"
#include "ui/strip_picture.h"
#include "ui/traffic_status.h"

namespace ui {

app::TModifiers ToModifiers(Qt::KeyboardModifiers M) {
  return {M.testFlag(Qt::ControlModifier), M.testFlag(Qt::AltModifier),
          M.testFlag(Qt::ShiftModifier)};
}

namespace {
// Runs an action once, right after the first paint of the widget it watches has reached the
// screen.
class TAfterFirstPaint : public QObject {
 public:
  TAfterFirstPaint(QObject* Parent, std::function<void()> Action)
      : QObject(Parent), FAction(std::move(Action)) {}
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() == QEvent::Paint && FAction) {
      QMetaObject::invokeMethod(this, std::exchange(FAction, {}), Qt::QueuedConnection);
    }
    return QObject::eventFilter(Watched, E);
  }

 private:
  std::function<void()> FAction;
};
}  // namespace

void QuitAfterFirstPaint(QWidget& Window) {
  Window.installEventFilter(new TAfterFirstPaint(&Window, [] {
    // The moment on the system's clock, for a script that noted when it started the program.
    const auto Now = std::chrono::system_clock::now().time_since_epoch();
    std::printf("first paint at %lld ns\n",
                static_cast<long long>(std::chrono::nanoseconds(Now).count()));
    std::fflush(stdout);
    QCoreApplication::exit(0);
  }));
}

bool TMainWindow::eventFilter(QObject* Watched, QEvent* E) {
  if (FTree && Watched == FTree->viewport() && E->type() == QEvent::MouseButtonPress) {
    FTreeClickKeys = static_cast<QMouseEvent*>(E)->modifiers();
  }
  return QMainWindow::eventFilter(Watched, E);
}

TMainWindow::TMainWindow(suite::TForm1& Form, QWidget* Parent, TBuild When)
    : QMainWindow(Parent), FForm(Form) {
  UseRoleStyle();
  setObjectName("Form1");
  auto* Central = new QWidget(this);
  auto* Column = new QVBoxLayout(Central);
  Column->setContentsMargins(0, 0, 0, 0);
  Column->setSpacing(0);
  Column->addWidget(BuildTopBar());
  // What an upload that stopped before its end left undone, above whatever page is shown: the
  // link may be gone and the start page on screen.
  auto* Report = new QLabel(Central);
  Report->setObjectName(params::TSafeUpload::ReportLine);
  Report->setWordWrap(true);
  Report->setTextInteractionFlags(Qt::TextSelectableByMouse);
  Report->setProperty("role", "alert");
  Report->hide();
  Column->addWidget(Report);
  // A window smaller than a page scrolls the page; the tool bar and the status line stay
  // whole.
  auto* Scroll = new QScrollArea(Central);
  Scroll->setObjectName("pageScroll");
  Scroll->setFrameShape(QFrame::NoFrame);
  Scroll->setWidgetResizable(true);
  Scroll->setWidget(BuildPages());
  Scroll->setMinimumHeight(MinimumPageHeight);
  Column->addWidget(Scroll, 1);
  setCentralWidget(Central);
  BuildStatusBar();
  FBinder = std::make_unique<TFormBinder>(FForm.Model, this);
  if (When == TBuild::AtOnce) {
    BuildRest();
  } else {
    // The start page is all the technician sees at first; the other pages are built right
    // after it is on the screen (or at the first event that needs them, if that is sooner).
    installEventFilter(new TAfterFirstPaint(this, [this] { BuildRest(); }));
  }
  // The port list follows adapters as they are plugged in and pulled out, from the start.
  auto* Ports = new TPortWatcher({"/dev", "/dev/serial/by-id"}, 1000, this);
  Ports->setObjectName("portWatcher");
  connect(Ports, &TPortWatcher::Changed, this,
          [this] { Handle([this] { FForm.Link.RefreshPorts(); }); });
  FForm.Loop.Guarded([this] { FForm.Link.RefreshPorts(); });
  AddShortcuts();
  Refresh();
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::BuildRest() {
  if (FComplete) return;
  FComplete = true;
  auto* Pages = findChild<QStackedWidget*>("Tabcontrol1");
  Pages->addWidget(BuildEditorPage());
  Pages->addWidget(BuildStatusPage());
  Pages->addWidget(BuildFirmwarePage());
  auto* Calibration = new QWidget;
  Calibration->setObjectName("TabItem9");
  Pages->addWidget(Calibration);
  BuildCalibrationPage(*Calibration);
  Pages->addWidget(BuildProductionPage());
  Pages->addWidget(BuildTestScriptPage());

  for (const auto& [Name, Item] : FTreeItems) FBinder->AddTreeItem(Name, Item);
  WireEditorPages(*this, FForm, *FBinder, [this](const std::function<void()>& Fn) { Handle(Fn); });
  WireMonitorPages(*this, FForm, [this](const std::function<void()>& Fn) { Handle(Fn); });
  // A row of the compare page opens its word's page as the tree item would.
  WireComparePage(*this, FForm, [this, Open = TreeClickHandlers(FForm)](const std::string& Item) {
    if (auto I = FTreeItems.find(Item); I != FTreeItems.end()) FTree->setCurrentItem(I->second);
    if (auto H = Open.find(Item); H != Open.end()) Handle(H->second);
  });
  WireCalibrationPage(*this, FForm, [this](const std::function<void()>& Fn) { Handle(Fn); });
  WireFactoryPages(*this, FForm, *FBinder, [this](const std::function<void()>& Fn) { Handle(Fn); });
  WireSettingsPages(*this, FForm, [this](const std::function<void()>& Fn) { Handle(Fn); });
  FCurvePages = std::make_unique<TCurvePages>(
      *this, FForm, *FBinder, [this](const std::function<void()>& Fn) { Handle(Fn); });
  // Buttons and check boxes last, once every page is there.
  TAfterClick After;
  if (auto* Id = findChild<QLineEdit*>("macaddress")) {
    // A partner ID refused stays where the technician can mend it.
    After["SpeedButton128"] = [this, Id] {
      if (FForm.Settings.FocusMacaddress) Id->setFocus();
    };
  }
  WireClicks(
      *this, FForm, *FBinder, [this](const std::function<void()>& Fn) { Handle(Fn); }, After);
  // The new widgets take the model's state as it stands.
  FBinder->Rescan();
  Refresh();
  if (OnComplete) OnComplete();
}

void TMainWindow::Refresh() {
  // Whichever way the page came, its file buttons are the rule's.
  FForm.Loop.Guarded([this] { FForm.ToolBar.FollowFileRule(); });
  if (FBinder) FBinder->Refresh();
  if (FTree) MarkParents(*FTree);
  if (FCurvePages) FCurvePages->Refresh();
  RefreshStatus();
}

void TMainWindow::BuildStatusBar() {
  auto* Line = new TElidedLabel(statusBar());
  Line->setObjectName("statusLine");
  // A long path must not widen the window: the line gives way, ending in "…", and the whole
  // text is its tip.
  Line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  Line->setMinimumWidth(1);
  statusBar()->addWidget(Line, 1);
  auto* Port = new QLabel(statusBar());
  Port->setObjectName("statusPort");
  FTrafficStatus = new TTrafficStatus(FForm.Traffic, FForm.Platform, *this);
  statusBar()->addPermanentWidget(FTrafficStatus->Mark());
  statusBar()->addPermanentWidget(Port);
  statusBar()->addPermanentWidget(FTrafficStatus->Button());
}

void TMainWindow::RefreshStatus() {
  const app::TStatusLine& S = FForm.StatusLine;
  if (S.Changes() == FStatusSeen) return;
  FStatusSeen = S.Changes();
  if (auto* Line = findChild<QLabel*>("statusLine")) {
    Line->setText(QString::fromStdString(S.Text()));
    Line->setToolTip(Line->text());
  }
  if (auto* Port = findChild<QLabel*>("statusPort")) {
    Port->setText(QString::fromStdString(S.Connection()));
  }
  // The link opened (its counts start over) or closed.
  if (FTrafficStatus) FTrafficStatus->Update();
  if (auto* Welcome = findChild<QLabel*>("startWelcome")) {
    Welcome->setText("<h2>Torvan-Series Suite</h2><p>" +
                     QString::fromStdString(S.StartPage()).toHtmlEscaped() + "</p>");
  }
}

void TMainWindow::AddShortcuts() {
  // The keys press the tool buttons themselves, so they do what a click does and nothing
  // while the button is off or hidden.
  const std::pair<QKeySequence, const char*> Keys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_O), "abrir"},
      {QKeySequence(Qt::CTRL | Qt::Key_S), "salvar"},
      {QKeySequence(Qt::Key_F5), "Image1"},
  };
  for (const auto& [Key, Name] : Keys) {
    auto* Button = findChild<TStripPicture*>(Name);
    if (!Button) continue;
    auto* Shortcut = new QShortcut(Key, this);
    connect(Shortcut, &QShortcut::activated, Button, [Button] { Button->Activate(); });
  }
}

void TMainWindow::Handle(const std::function<void()>& Fn) {
  // What the core does may show any page.
  BuildRest();
  FForm.Loop.Guarded(Fn);
  Refresh();
}

void TMainWindow::AddToolButton(QWidget* Parent, const char* Name, int Glyph,
                                std::function<void(app::TModifiers)> OnClick) {
  auto* B = new TStripPicture(ToolStripSvg(static_cast<TGlyph>(Glyph)), QSize(63, 63), Parent);
  B->setObjectName(Name);
  B->setCursor(Qt::PointingHandCursor);
  // Tab reaches the tool buttons in their order along the bar; Enter and Space press them.
  if (OnClick) B->setFocusPolicy(Qt::TabFocus);
  const std::string Id = Name;
  B->OnPress = [this, Id] { Handle([this, Id] { FForm.ToolBar.MouseDown(Id.c_str()); }); };
  B->OnRelease = [this, Id] { Handle([this, Id] { FForm.ToolBar.MouseUpOrLeave(Id.c_str()); }); };
  if (OnClick) {
    B->OnClick = [this, OnClick](Qt::KeyboardModifiers M) {
      Handle([&] { OnClick(ToModifiers(M)); });
    };
  }
  Parent->layout()->addWidget(B);
}

QWidget* TMainWindow::BuildTopBar() {
  auto* Bar = new QFrame(this);
  Bar->setObjectName("Fcomport");
  Bar->setFixedHeight(89);
  Bar->setProperty("role", "bar");
  auto* Row = new QHBoxLayout(Bar);
  Row->setContentsMargins(12, 8, 12, 8);
  Row->setSpacing(8);

  auto* Tools = new QWidget(Bar);
  Tools->setLayout(new QHBoxLayout);
  Tools->layout()->setContentsMargins(0, 0, 0, 0);
  AddToolButton(Tools, "Image1", int(TGlyph::Download),
                [this](app::TModifiers Keys) { FForm.ReadCycle.Image1Click(Keys); });
  AddToolButton(Tools, "Image5", int(TGlyph::Firmware),
                [this](app::TModifiers) { FForm.Firmware.Image5Click(); });
  AddToolButton(Tools, "Image4", int(TGlyph::Remote),
                [this](app::TModifiers) { FForm.Status.Image4Click(); });
  Row->addWidget(Tools);

  auto* Files = new QWidget(Bar);
  Files->setObjectName("fileMngr");
  auto* FilesRow = new QHBoxLayout(Files);
  FilesRow->setContentsMargins(0, 0, 0, 0);
  using TClick = std::function<void(app::TModifiers)>;
  const TClick Upload = [this](app::TModifiers) { FForm.Uploads.Image2Click(); };
  const TClick Open = [this](app::TModifiers Keys) { FForm.Files.abrirClick(Keys); };
  const TClick Save = [this](app::TModifiers) { FForm.Files.salvarClick(); };
  for (auto [Layout, Button, Glyph, Click] :
       {std::tuple{"fileMngrUpload", "Image2", TGlyph::Upload, Upload},
        std::tuple{"fileMngrOpen", "abrir", TGlyph::Open, Open},
        std::tuple{"fileMngrSave", "salvar", TGlyph::Save, Save}}) {
    auto* Holder = new QWidget(Files);
    Holder->setObjectName(Layout);
    Holder->setLayout(new QHBoxLayout);
    Holder->layout()->setContentsMargins(0, 0, 0, 0);
    AddToolButton(Holder, Button, int(Glyph), Click);
    FilesRow->addWidget(Holder);
  }
  // The file buttons come and go with the parameter set; their place stays, so the bar does
  // not jump and the window's smallest width already counts them.
  QSizePolicy Keep = Files->sizePolicy();
  Keep.setRetainSizeWhenHidden(true);
  Files->setSizePolicy(Keep);
  Row->addWidget(Files);

  auto* Progress = new TProgressTrack(Bar);
  Progress->setObjectName("Rectangle3");
  auto* Fill = new TProgressFill(Progress);
  Fill->setObjectName("barra");
  Fill->SetFill(0xFF1E801E);
  Row->addWidget(Progress, 0, Qt::AlignVCenter);
  Row->addStretch(1);

  auto* Usb = new TStripPicture(UsbStripSvg(), QSize(66, 66), Bar);
  Usb->setObjectName("usb");
  Row->addWidget(Usb);
  auto* Ports = new TPortComboBox(Bar);
  Ports->setObjectName("PortComboBox");
  Ports->setMinimumWidth(100);
  Row->addWidget(Ports);
  auto* Connect = new QPushButton(Bar);
  Connect->setObjectName("BUTTON1");
  connect(Connect, &QPushButton::clicked, this,
          [this] { Handle([this] { FForm.Link.BUTTON1Click(); }); });
  Row->addWidget(Connect);
  return Bar;
}

QWidget* TMainWindow::BuildEditorPage() {
  auto* Page = new QWidget;
  Page->setObjectName("TabItem1");
  auto* Split = new QSplitter(Page);
  auto* Left = new QWidget(Split);
  auto* LeftColumn = new QVBoxLayout(Left);
  auto* Model = new TStripPicture(ModelStripSvg(), QSize(120, 62), Left);
  Model->setObjectName("Image11");
  LeftColumn->addWidget(Model);
  FTree = new QTreeWidget(Left);
  FTree->setObjectName("TreeView1");
  FTree->setHeaderHidden(true);
  FTree->setIndentation(16);
  // Long item texts scroll sideways rather than lose their ends.
  FTree->header()->setStretchLastSection(false);
  FTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  FTreeItems = BuildParameterTree(*FTree);
  connect(FTree, &QTreeWidget::itemClicked, this,
          [this, Handlers = TreeClickHandlers(FForm)](QTreeWidgetItem* I) {
            const std::string Name = I->data(0, Qt::UserRole).toString().toStdString();
            if (Name == "modulo") {
              const auto Keys = ToModifiers(FTreeClickKeys);
              Handle([this, Keys] { FForm.moduloClick(Keys); });
            } else if (auto H = Handlers.find(Name); H != Handlers.end()) {
              Handle(H->second);
            }
          });
  // Whether a branch is open is the tree's own state; the model keeps it, so the core's
  // opening and closing of branches acts on what the user sees.
  const auto Follow = [this](QTreeWidgetItem* I, bool Expanded) {
    const std::string Name = I->data(0, Qt::UserRole).toString().toStdString();
    if (FForm.Model.Has(Name)) FForm.Model[Name].Expanded = Expanded;
  };
  connect(FTree, &QTreeWidget::itemExpanded, this,
          [Follow](QTreeWidgetItem* I) { Follow(I, true); });
  connect(FTree, &QTreeWidget::itemCollapsed, this,
          [Follow](QTreeWidgetItem* I) { Follow(I, false); });
  FTree->viewport()->installEventFilter(this);
  LeftColumn->addWidget(FTree, 1);
  // Whether an upload is read back and checked; on unless the technician turns it off. It
  // sits under the tree: beside the upload button it would widen the window.
  auto* Verify = new QCheckBox(QString::fromUtf8("Verificar após enviar"), Left);
  Verify->setObjectName("verificar");
  Verify->setChecked(FForm.Uploads.Verify);
  Verify->setToolTip(QString::fromUtf8(
      "Depois do envio, lê de volta o que foi escrito e diz quais valores o controlador não "
      "aceitou."));
  connect(Verify, &QCheckBox::toggled, this, [this](bool On) { FForm.Uploads.Verify = On; });
  LeftColumn->addWidget(Verify);
  auto* Pages = new QStackedWidget(Split);
  Pages->setObjectName("tabcontrol2");
  AddCurvePages(*Pages);
  AddEditorPages(*Pages);
  AddMonitorPages(*Pages);
  Pages->addWidget(BuildComparePage());
  AddServiceCodePage(*Pages);
  AddSettingsPages(*Pages);
  Split->addWidget(Left);
  Split->addWidget(Pages);
  Split->setStretchFactor(1, 1);
  Split->setSizes({290, 770});
  auto* Box = new QVBoxLayout(Page);
  Box->addWidget(Split);
  return Page;
}

QWidget* TMainWindow::BuildPages() {
  auto* Pages = new TPageStack(this);
  Pages->setObjectName("Tabcontrol1");

  auto* Start = new QWidget;
  Start->setObjectName("TabItem10");
  auto* StartColumn = new QVBoxLayout(Start);
  // Its text follows the link: what to do next (the status line gives it).
  auto* Welcome = new QLabel;
  Welcome->setObjectName("startWelcome");
  Welcome->setWordWrap(true);
  StartColumn->addWidget(Welcome);
  auto* Note = new QLabel;
  Note->setObjectName("startNote");
  Note->setProperty("role", "caution");
  StartColumn->addWidget(Note);
  StartColumn->addWidget(BuildLinkChoices(
      FForm, [this](const std::function<void()>& Fn) { Handle(Fn); },
      [this](bool On) { SetFastFraming(On); }));
  auto* Web = new TStartWebView;
  Web->setObjectName("WebBrowser1");
  StartColumn->addWidget(Web, 1);
  StartColumn->addStretch(1);
  Pages->addWidget(Start);

  return Pages;
}

void TMainWindow::SetFastFraming(bool On) {
  Handle([this, On] {
    FForm.Link.ModbusConnection1.SetCompleteFramesByLength(On);
    FForm.Meter.ModbusConnection3.SetCompleteFramesByLength(On);
    FForm.StatusLine.Notice(On ? "Comunicação rápida ligada" : "Comunicação rápida desligada");
  });
}

void TMainWindow::SetStartNote(const QString& Text) {
  if (auto* Note = findChild<QLabel*>("startNote")) Note->setText(Text);
}

void TMainWindow::closeEvent(QCloseEvent* E) {
  bool MayClose = true;
  if (!FClosed) FForm.Loop.Guarded([&] { MayClose = FForm.FormCloseQuery(); });
  if (!MayClose) {
    E->ignore();
    return;
  }
  if (!FClosed) {
    FClosed = true;
    FForm.Loop.Guarded([this] { FForm.FormClose(); });
  }
  E->accept();
}

}  // namespace ui
