#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/artwork.h"
#include "ui/curve_pages.h"
#include "ui/editor_pages.h"
#include "ui/firmware_page.h"
#include "ui/monitor_pages.h"
#include "ui/parameter_tree.h"
#include "ui/settings_pages.h"
#include "ui/start_web_view.h"
#include "ui/strip_picture.h"

namespace ui {

app::TModifiers ToModifiers(Qt::KeyboardModifiers M) {
  return {M.testFlag(Qt::ControlModifier), M.testFlag(Qt::AltModifier),
          M.testFlag(Qt::ShiftModifier)};
}

namespace {
class TFirstPaintWatcher : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* E) override {
    if (E->type() == QEvent::Paint && !FSeen) {
      FSeen = true;
      QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    return QObject::eventFilter(Watched, E);
  }

 private:
  bool FSeen = false;
};
}  // namespace

void QuitAfterFirstPaint(QWidget& Window) {
  Window.installEventFilter(new TFirstPaintWatcher(&Window));
}

bool TMainWindow::eventFilter(QObject* Watched, QEvent* E) {
  if (FTree && Watched == FTree->viewport() && E->type() == QEvent::MouseButtonPress) {
    FTreeClickKeys = static_cast<QMouseEvent*>(E)->modifiers();
  }
  return QMainWindow::eventFilter(Watched, E);
}

TMainWindow::TMainWindow(suite::TForm1& Form, QWidget* Parent) : QMainWindow(Parent), FForm(Form) {
  setObjectName("Form1");
  auto* Central = new QWidget(this);
  auto* Column = new QVBoxLayout(Central);
  Column->setContentsMargins(0, 0, 0, 0);
  Column->setSpacing(0);
  Column->addWidget(BuildTopBar());
  Column->addWidget(BuildPages(), 1);
  setCentralWidget(Central);
  FBinder = std::make_unique<TFormBinder>(FForm.Model, this);
  for (const auto& [Name, Item] : FTreeItems) FBinder->AddTreeItem(Name, Item);
  WireEditorPages(*this, FForm, *FBinder, [this](const std::function<void()>& Fn) { Handle(Fn); });
  WireMonitorPages(*this, FForm, *FBinder, [this](const std::function<void()>& Fn) { Handle(Fn); });
  WireFirmwarePage(*this, FForm, [this](const std::function<void()>& Fn) { Handle(Fn); });
  WireSettingsPages(*this, FForm, *FBinder,
                    [this](const std::function<void()>& Fn) { Handle(Fn); });
  FCurvePages = std::make_unique<TCurvePages>(
      *this, FForm, *FBinder, [this](const std::function<void()>& Fn) { Handle(Fn); });
  Refresh();
}

TMainWindow::~TMainWindow() = default;

void TMainWindow::Refresh() {
  if (FBinder) FBinder->Refresh();
  if (FCurvePages) FCurvePages->Refresh();
}

void TMainWindow::Handle(const std::function<void()>& Fn) {
  FForm.Loop.Guarded(Fn);
  Refresh();
}

void TMainWindow::AddToolButton(QWidget* Parent, const char* Name, int Glyph,
                                std::function<void(app::TModifiers)> OnClick) {
  auto* B = new TStripPicture(ToolStripSvg(static_cast<TGlyph>(Glyph)), QSize(63, 63), Parent);
  B->setObjectName(Name);
  B->setCursor(Qt::PointingHandCursor);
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
  auto* Bar = new QWidget(this);
  Bar->setObjectName("Fcomport");
  Bar->setFixedHeight(89);
  Bar->setStyleSheet("#Fcomport { background: #f5f7fa; border-bottom: 1px solid #d0d7de; }");
  auto* Row = new QHBoxLayout(Bar);
  Row->setContentsMargins(12, 8, 12, 8);
  Row->setSpacing(10);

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
  const TClick Upload = [this](app::TModifiers) { FForm.WriteCycle.Image2Click(); };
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
  Row->addWidget(Files);

  auto* Progress = new TShape(Bar);
  Progress->setObjectName("Rectangle3");
  Progress->setFixedSize(240, 14);
  auto* Fill = new TShape(Progress);
  Fill->setObjectName("barra");
  Fill->setGeometry(0, 0, 0, 14);
  Fill->SetFill(0xFF1E801E);
  Row->addWidget(Progress, 0, Qt::AlignVCenter);
  Row->addStretch(1);

  auto* Usb = new TStripPicture(UsbStripSvg(), QSize(66, 66), Bar);
  Usb->setObjectName("usb");
  Row->addWidget(Usb);
  auto* Ports = new QComboBox(Bar);
  Ports->setObjectName("PortComboBox");
  Ports->setMinimumWidth(130);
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
  auto* Pages = new QStackedWidget(Split);
  Pages->setObjectName("tabcontrol2");
  AddCurvePages(*Pages);
  AddEditorPages(*Pages);
  AddMonitorPages(*Pages);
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
  auto* Pages = new QStackedWidget(this);
  Pages->setObjectName("Tabcontrol1");

  auto* Start = new QWidget;
  Start->setObjectName("TabItem10");
  auto* StartColumn = new QVBoxLayout(Start);
  auto* Welcome =
      new QLabel(QString::fromUtf8("<h2>Torvan-Series Suite</h2><p>Ligue o controlador à porta USB "
                                   "e pressione <b>Conectar</b>.</p>"));
  Welcome->setObjectName("startWelcome");
  StartColumn->addWidget(Welcome);
  auto* Note = new QLabel;
  Note->setObjectName("startNote");
  Note->setStyleSheet("color: #8a6d00;");
  StartColumn->addWidget(Note);
  // Fast framing: each reply ends at its last byte when its length is known, instead of after
  // the line falls silent. A choice for this run of the program only.
  auto* Fast = new QCheckBox(QString::fromUtf8("Comunicação rápida"));
  Fast->setObjectName("rapida");
  Fast->setToolTip(
      QString::fromUtf8("Termina cada resposta no seu último byte quando o tamanho é conhecido, "
                        "em vez de esperar o silêncio da linha."));
  connect(Fast, &QCheckBox::toggled, this, [this](bool On) { SetFastFraming(On); });
  StartColumn->addWidget(Fast);
  auto* Web = new TStartWebView;
  Web->setObjectName("WebBrowser1");
  StartColumn->addWidget(Web, 1);
  StartColumn->addStretch(1);
  Pages->addWidget(Start);

  Pages->addWidget(BuildEditorPage());

  Pages->addWidget(BuildStatusPage());
  Pages->addWidget(BuildFirmwarePage());

  for (const char* Name : {"TabItem9", "TabItem11", "TabTest"}) {
    auto* P = new QWidget;
    P->setObjectName(Name);
    Pages->addWidget(P);
  }
  // Controls of the factory pages still to come: hidden, but owned by the window so that
  // they go with it.
  auto* Meter = new QComboBox(Pages);
  Meter->setObjectName("PortaQx");
  Meter->hide();
  return Pages;
}

void TMainWindow::SetFastFraming(bool On) {
  Handle([this, On] {
    FForm.Link.ModbusConnection1.SetCompleteFramesByLength(On);
    FForm.Meter.ModbusConnection3.SetCompleteFramesByLength(On);
  });
  statusBar()->showMessage(On ? QString::fromUtf8("Comunicação rápida ligada") : QString());
}

void TMainWindow::SetStartNote(const QString& Text) {
  if (auto* Note = findChild<QLabel*>("startNote")) Note->setText(Text);
}

void TMainWindow::closeEvent(QCloseEvent* E) {
  if (!FClosed) {
    FClosed = true;
    FForm.Loop.Guarded([this] { FForm.FormClose(); });
  }
  E->accept();
}

}  // namespace ui
