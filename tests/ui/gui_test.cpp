// The real window on Qt's offscreen platform, driven by object name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "app/platform.h"
#include "editor/curve_editor.h"
#include "suite/click_handlers.h"
#include "suite/main_form.h"
#include "support/scripted_ports.h"
#include "ui/artwork.h"
#include "ui/elided_label.h"
#include "ui/main_window.h"
#include "ui/port_watcher.h"
#include "ui/qt_event_loop.h"
#include "ui/qt_platform.h"
#include "ui/strip_picture.h"
#include "ui/translations.h"
#include "ui/value_row.h"

namespace {

// No serial port on the machine until a test plugs one in (with its stable name, if any);
// the file dialogs that were asked for are counted and cancelled.
class TNoPorts : public testsupport::TScriptedPorts<app::TSystemPlatform> {
 public:
  std::optional<std::string> OpenFileDialog(const std::string& Dialog,
                                            const std::string&) override {
    Asked.push_back(Dialog);
    return std::nullopt;
  }
  std::optional<std::string> SaveFileDialog(const std::string& Dialog,
                                            const std::string&) override {
    Asked.push_back(Dialog);
    return std::nullopt;
  }
  std::vector<std::string> Asked;
};

// A bounded wait that keeps the Qt loop running.
bool TryUntil(const std::function<bool()>& Done, int Ms = 3000) {
  for (int Waited = 0; Waited < Ms && !Done(); Waited += 10) QTest::qWait(10);
  return Done();
}

// The model records of the curve editor's points, which the graph draws from the editor.
bool CurvePoint(const std::string& Name) {
  using editor::TCurveEditor;
  for (int k = 0; k < TCurveEditor::Points; ++k) {
    if (Name == TCurveEditor::CircleName(k) || Name == TCurveEditor::BarName(k) ||
        Name == TCurveEditor::ImageName(k))
      return true;
  }
  return false;
}

class GuiTest : public testing::Test {
 protected:
  GuiTest() : Form(Loop, Platform) {
    Form.FormCreate();
    Window = std::make_unique<ui::TMainWindow>(Form);
    Loop.OnAfterEvent = [this] { Window->Refresh(); };
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
  }
  template <typename T>
  T* Find(const char* Name) {
    return Window->findChild<T*>(Name);
  }
  QTreeWidgetItem* TreeItem(const char* Name) {
    for (auto* I :
         Find<QTreeWidget>("TreeView1")->findItems("", Qt::MatchContains | Qt::MatchRecursive)) {
      if (I->data(0, Qt::UserRole).toString() == Name) return I;
    }
    return nullptr;
  }
  // The parameter editor as after a download, with every item of the tree offered.
  void ShowEditor() {
    for (auto* I :
         Find<QTreeWidget>("TreeView1")->findItems("", Qt::MatchContains | Qt::MatchRecursive)) {
      const std::string Name = I->data(0, Qt::UserRole).toString().toStdString();
      if (Form.Model.Has(Name)) Form.Model[Name].Visible = true;
    }
    Form.Model["TreeView1"].Visible = true;
    Form.Model["Tabcontrol1"].ActivePage = "TabItem1";
    Window->Refresh();
    ASSERT_TRUE(TryUntil([&] { return Find<QWidget>("TreeView1")->isVisible(); }));
  }
  // Opens the item's branches and clicks the item.
  void ClickItem(const char* Name) {
    auto* Tree = Find<QTreeWidget>("TreeView1");
    QTreeWidgetItem* Item = TreeItem(Name);
    ASSERT_NE(Item, nullptr) << Name;
    for (auto* P = Item->parent(); P; P = P->parent()) P->setExpanded(true);
    Tree->scrollToItem(Item);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Tree->visualItemRect(Item).center());
  }
  QString Page() { return Find<QStackedWidget>("tabcontrol2")->currentWidget()->objectName(); }
  std::string Text(const char* Name) {
    if (auto* Edit = Find<QLineEdit>(Name)) return Edit->text().toStdString();
    return Find<QLabel>(Name)->text().toStdString();
  }
  void Wheel(const char* Name, int Delta) {
    auto* W = Find<QWidget>(Name);
    const QPointF At = W->rect().center();
    QWheelEvent E(At, W->mapToGlobal(At), QPoint(), QPoint(0, Delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(W, &E);
  }
  // A click on a radio button or check box, on its indicator.
  void Tick(const char* Name) {
    auto* B = Find<QAbstractButton>(Name);
    QTest::mouseClick(B, Qt::LeftButton, Qt::NoModifier, QPoint(8, B->height() / 2));
  }
  // The names of the sections Frame shows, top to bottom.
  std::vector<std::string> Stacked(const char* Frame) {
    auto* F = Find<QWidget>(Frame);
    F->layout()->activate();
    std::vector<QWidget*> Shown;
    for (auto* W : F->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (W->isVisibleTo(F)) Shown.push_back(W);
    }
    std::sort(Shown.begin(), Shown.end(), [](auto* L, auto* R) { return L->y() < R->y(); });
    std::vector<std::string> Names;
    for (auto* W : Shown) Names.push_back(W->objectName().toStdString());
    return Names;
  }

  void Shot(const QString& Name) {
    for (int Pass = 0; Pass < 4; ++Pass)
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QDir().mkpath("screenshots");
    EXPECT_TRUE(Window->grab().save("screenshots/" + Name + ".png"));
  }

  ui::TQtEventLoop Loop;
  TNoPorts Platform;
  suite::TForm1 Form;
  std::unique_ptr<ui::TMainWindow> Window;
};

}  // namespace

// The program's window paints its start page first and builds the other pages right after; an
// event that comes before that builds them before it is handled.
class GuiStart : public testing::Test {
 protected:
  GuiStart() : Form(Loop, Platform) {
    Form.FormCreate();
    Window.emplace(Form, nullptr, ui::TMainWindow::TBuild::AfterFirstPaint);
    Loop.OnAfterEvent = [this] { Window->Refresh(); };
    Window->OnComplete = [this] { ++Completed; };
  }
  QWidget* Page(const char* Name) { return Window->findChild<QWidget*>(Name); }

  ui::TQtEventLoop Loop;
  TNoPorts Platform;
  suite::TForm1 Form;
  std::optional<ui::TMainWindow> Window;
  int Completed = 0;
};

TEST_F(GuiStart, TheOtherPagesComeRightAfterTheFirstPaintAndFollowTheModel) {
  EXPECT_NE(Page("TabItem10"), nullptr);
  EXPECT_EQ(Page("TabItem1"), nullptr);
  Window->show();
  ASSERT_TRUE(TryUntil([&] { return Completed == 1; }));
  for (const char* Name : {"TabItem1", "TreeView1", "TabItem9", "tabcontrol2"}) {
    EXPECT_NE(Page(Name), nullptr) << Name;
  }
  Form.Model["Tabcontrol1"].ActivePage = "TabItem1";
  Window->Refresh();
  EXPECT_EQ(Window->findChild<QStackedWidget*>("Tabcontrol1")->currentWidget(), Page("TabItem1"));
  QTest::qWait(50);
  EXPECT_EQ(Completed, 1);
}

TEST_F(GuiStart, AnEventBeforeThePagesAreBuiltBuildsThemFirst) {
  Window->findChild<QAbstractButton*>("BUTTON1")->click();
  EXPECT_EQ(Completed, 1);
  EXPECT_NE(Page("TabItem1"), nullptr);
  // No port: the start page says so, as it does with every page built at once.
  EXPECT_NE(Form.StatusLine.Text(), "");
}

// The page area scrolls for the page on screen only: the start page fits the window as it
// opens, the live status page (larger) scrolls, and the start page fits again after it.
TEST_F(GuiTest, OnlyAPageLargerThanTheWindowScrolls) {
  ASSERT_TRUE(TryUntil([&] { return Find<QWidget>("TabItem2") != nullptr; }));
  auto* Scroll = Find<QScrollArea>("pageScroll");
  ASSERT_NE(Scroll, nullptr);
  const auto Scrolls = [&] {
    return Scroll->verticalScrollBar()->isVisible() || Scroll->horizontalScrollBar()->isVisible();
  };
  const auto Show = [&](const char* Page) {
    Form.Model["Tabcontrol1"].ActivePage = Page;
    Window->Refresh();
  };
  Show("TabItem2");
  EXPECT_TRUE(TryUntil(Scrolls)) << "the status page is larger than the window";
  Show("TabItem10");
  EXPECT_TRUE(TryUntil([&] { return !Scrolls(); }))
      << "the start page fits; the stack asked for its largest page";
}

// A news line longer than the room beside the port ends in "…" on screen; the line's text and
// its tip stay whole.
TEST_F(GuiTest, ALongStatusLineEndsInAnEllipsisAndKeepsItsWholeText) {
  const std::string Long =
      "Envio interrompido: o controlador não respondeu. Bloco 1 gravado, bloco 2 não "
      "confirmado, bloco 3 não enviado. As alterações continuam na tela para enviar de novo.";
  Form.StatusLine.Notice(Long);
  Window->resize(600, Window->height());
  Window->Refresh();
  auto* Line = dynamic_cast<ui::TElidedLabel*>(Find<QLabel>("statusLine"));
  ASSERT_NE(Line, nullptr) << "a plain label cuts the text mid-word";
  ASSERT_TRUE(TryUntil(
      [&] { return Line->width() < Line->fontMetrics().horizontalAdvance(Line->text()); }));
  EXPECT_EQ(Line->text().toStdString(), Long);
  EXPECT_EQ(Line->toolTip().toStdString(), Long);
  EXPECT_TRUE(Line->Shown().endsWith(QChar(0x2026))) << Line->Shown().toStdString();
  Form.StatusLine.Notice("Desconectado");
  Window->Refresh();
  EXPECT_EQ(Line->Shown(), "Desconectado");
}

TEST_F(GuiTest, StartsOnTheStartPageWithTheToolsDisabled) {
  EXPECT_EQ(Window->windowTitle(), "Torvan-Series Suite");
  EXPECT_EQ(Window->size(), QSize(1060, 705));
  for (const char* Name :
       {"Image1", "Image2", "Image4", "Image5", "usb", "BUTTON1", "PortComboBox"}) {
    EXPECT_NE(Window->findChild<QWidget*>(Name), nullptr) << Name;
  }
  EXPECT_FALSE(Find<QWidget>("Image1")->isEnabled());
  EXPECT_FALSE(Find<QWidget>("fileMngr")->isVisible());
  EXPECT_EQ(Find<QWidget>("Image1")->toolTip(), QString::fromUtf8("Baixar parâmetros"));
  QDir().mkpath("screenshots");
  EXPECT_TRUE(Window->grab().save("screenshots/start.png"));
}

TEST_F(GuiTest, FastFramingBoxSwitchesBothLinksAndTheStatusLineSaysSo) {
  auto* Fast = Find<QCheckBox>("rapida");
  ASSERT_NE(Fast, nullptr);
  EXPECT_FALSE(Form.Link.ModbusConnection1.CompleteFramesByLength()) << "off unless chosen";
  QTest::mouseClick(Fast, Qt::LeftButton, {}, QPoint(8, Fast->height() / 2));
  EXPECT_TRUE(Form.Link.ModbusConnection1.CompleteFramesByLength());
  EXPECT_TRUE(Form.Meter.ModbusConnection3.CompleteFramesByLength());
  EXPECT_EQ(Text("statusLine"), "Comunicação rápida ligada");
  QTest::mouseClick(Fast, Qt::LeftButton, {}, QPoint(8, Fast->height() / 2));
  EXPECT_FALSE(Form.Link.ModbusConnection1.CompleteFramesByLength());
  EXPECT_EQ(Text("statusLine"), "Comunicação rápida desligada");
}

TEST_F(GuiTest, CtrlAltShiftOnControladorRevealsFabricantes) {
  auto* Tree = Find<QTreeWidget>("TreeView1");
  Form.Model["TreeView1"].Visible = true;
  Form.Model["Tabcontrol1"].ActivePage = "TabItem1";
  Window->Refresh();
  ASSERT_TRUE(TryUntil([&] { return Tree->isVisible(); }));
  auto* Modulo = TreeItem("modulo");
  ASSERT_NE(Modulo, nullptr);
  const QPoint At = Tree->visualItemRect(Modulo).center();
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::ControlModifier | Qt::AltModifier, At);
  EXPECT_TRUE(TreeItem("Fabricantes")->isHidden()) << "two keys are not enough";
  QTest::mouseClick(Tree->viewport(), Qt::LeftButton,
                    Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier, At);
  EXPECT_FALSE(TreeItem("Fabricantes")->isHidden());
}

TEST_F(GuiTest, ConnectWithoutPortsStaysOnTheStartPageAndSaysWhy) {
  EXPECT_EQ(Text("statusPort"), "Desconectado");
  EXPECT_NE(Text("startWelcome").find("pressione Conectar"), std::string::npos);
  QTest::mouseClick(Find<QPushButton>("BUTTON1"), Qt::LeftButton);
  EXPECT_FALSE(Form.Timers.Timer1.Enabled());
  EXPECT_EQ(Form.Model["Tabcontrol1"].ActivePage, "TabItem10");
  EXPECT_EQ(Text("statusLine"), "Nenhuma porta serial encontrada");
  EXPECT_EQ(Find<QPushButton>("BUTTON1")->text(), "Conectar");
}

// An adapter plugged in while the window is open shows in the list by itself, with its stable
// name, and goes again when pulled out.
TEST_F(GuiTest, ThePortListFollowsAdaptersAndNamesThemByTheirStableNames) {
  auto* Ports = Find<QComboBox>("PortComboBox");
  auto* Watcher = Window->findChild<ui::TPortWatcher*>("portWatcher");
  ASSERT_NE(Watcher, nullptr);
  EXPECT_EQ(Ports->count(), 0);

  Platform.Ports = {"ttyS0", "ttyUSB0"};
  Platform.Stable["ttyUSB0"] = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";
  emit Watcher->Changed();
  ASSERT_TRUE(TryUntil([&] { return Ports->count() == 2; }));
  EXPECT_EQ(Ports->itemText(0).toStdString(), "ttyS0");
  EXPECT_EQ(Ports->itemText(1).toStdString(),
            "ttyUSB0 — usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
  EXPECT_GE(Ports->view()->minimumWidth(),
            Ports->fontMetrics().horizontalAdvance(Ports->itemText(1)))
      << "the open list shows the whole name";

  Platform.Ports = {"ttyS0"};
  emit Watcher->Changed();
  ASSERT_TRUE(TryUntil([&] { return Ports->count() == 1; }));
}

// The window's icon is the menu's picture, built in: it draws at the sizes a desktop asks for.
TEST(SuiteIcon, DrawsAtTheMenusSizes) {
  const QIcon Icon = ui::SuiteIcon();
  ASSERT_FALSE(Icon.isNull());
  for (const int Size : {16, 32, 48, 256}) {
    const QImage Picture = Icon.pixmap(Size, Size).toImage();
    ASSERT_EQ(Picture.width(), Size);
    // Its body's blue at the centre column's top quarter, not an empty or broken picture.
    const QColor Body = Picture.pixelColor(Size / 2, Size / 8);
    EXPECT_GT(Body.blue(), Body.red()) << Size;
  }
}

// A port the user may not open: the start page says, in Portuguese, what to do.
TEST_F(GuiTest, APortRefusedForLackOfPermissionIsExplainedOnTheStartPage) {
  Platform.Ports = {"ttyTorvanDenied"};  // no such device: the open fails
  Platform.Denied["ttyTorvanDenied"] = "dialout";
  QTest::mouseClick(Find<QPushButton>("BUTTON1"), Qt::LeftButton);
  ASSERT_TRUE(TryUntil([&] { return !Form.Timers.Timer1.Enabled(); }));
  const std::string Welcome = Text("startWelcome");
  EXPECT_NE(Welcome.find("O usuário precisa estar no grupo dialout"), std::string::npos) << Welcome;
  EXPECT_NE(Welcome.find("sudo usermod -aG dialout $USER"), std::string::npos) << Welcome;
  EXPECT_NE(Welcome.find("entre de novo na sessão"), std::string::npos) << Welcome;
  EXPECT_NE(Text("statusLine").find("sem permissão para abrir ttyTorvanDenied"), std::string::npos);
  Shot("start-port-permission");
}

// The watch of the port folders: a change in a folder, or in one that appeared after the
// start, is told once for a burst, after the burst.
TEST(PortWatcher, TellsOnceForEachBurstOfChangesInItsFolders) {
  QTemporaryDir Dev;
  ASSERT_TRUE(Dev.isValid());
  const QString ById = Dev.path() + "/serial-by-id";
  ui::TPortWatcher Watcher({Dev.path(), ById}, 50);
  int Told = 0;
  QObject::connect(&Watcher, &ui::TPortWatcher::Changed, [&] { ++Told; });
  auto Touch = [](const QString& Path) {
    QFile F(Path);
    return F.open(QIODevice::WriteOnly);
  };

  // An adapter's node, and udev's links for it a moment later, in a folder new to the watch.
  ASSERT_TRUE(Touch(Dev.path() + "/ttyUSB0"));
  ASSERT_TRUE(Touch(Dev.path() + "/ttyUSB1"));
  ASSERT_TRUE(QDir().mkdir(ById));
  ASSERT_TRUE(TryUntil([&] { return Told == 1; }));
  ASSERT_TRUE(QFile::link(Dev.path() + "/ttyUSB0", ById + "/usb-FTDI_A10K1234-if00-port0"));
  ASSERT_TRUE(TryUntil([&] { return Told == 2; })) << "the folder that appeared is watched";

  // Pulled out.
  ASSERT_TRUE(QFile::remove(ById + "/usb-FTDI_A10K1234-if00-port0"));
  ASSERT_TRUE(TryUntil([&] { return Told == 3; }));
  ASSERT_TRUE(QFile::remove(Dev.path() + "/ttyUSB1"));
  ASSERT_TRUE(TryUntil([&] { return Told == 4; }));
}

// The file buttons as after a download (their bar shows then), the rest as at start.
TEST_F(GuiTest, ToolButtonsAnswerTheirShortcutsTabEnterAndSpaceAsAClick) {
  Form.Model["fileMngr"].Visible = true;
  Window->Refresh();
  Window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  const auto Asked = [&] { return Platform.Asked; };
  using TAsked = std::vector<std::string>;

  QTest::keyClick(Window.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Asked(), (TAsked{"SaveDialog1"})) << "Ctrl+S is the save button";
  QTest::keyClick(Window.get(), Qt::Key_O, Qt::ControlModifier);
  EXPECT_EQ(Asked(), (TAsked{"SaveDialog1", "OpenDialog1"})) << "Ctrl+O is the open button";
  // F5 is the download button, which is off without a controller: nothing happens, as with a
  // click on it.
  QTest::keyClick(Window.get(), Qt::Key_F5);
  EXPECT_EQ(Form.Model["tabcontrol2"].ActivePage, "TabItem14");

  // Tab walks the tool buttons that are on; Enter and Space press the one it reached.
  std::vector<QString> Reached;
  Find<QWidget>("abrir")->setFocus(Qt::TabFocusReason);
  for (int I = 0; I < 2; ++I) {
    Reached.push_back(QApplication::focusWidget()->objectName());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  EXPECT_EQ(Reached, (std::vector<QString>{"abrir", "salvar"}));
  auto* Save = Find<QWidget>("salvar");
  Save->setFocus(Qt::TabFocusReason);
  QTest::keyClick(Save, Qt::Key_Return);
  QTest::keyClick(Save, Qt::Key_Space);
  EXPECT_EQ(Asked(), (TAsked{"SaveDialog1", "OpenDialog1", "SaveDialog1", "SaveDialog1"}));
  EXPECT_EQ(Form.Model["salvar"].X, app::TToolBar::Enabled) << "pressed and released";
  EXPECT_EQ(Find<QWidget>("Image1")->focusPolicy(), Qt::TabFocus);
  Shot("tool-button-focus");
}

TEST_F(GuiTest, AtItsMinimumSizeNoToolIsCutOff) {
  Form.Model["fileMngr"].Visible = true;
  Form.StatusLine.Notice(
      "Parâmetros salvos em /home/técnico/um/caminho/bem/longo/de/pastas/"
      "até/o/arquivo/da/unidade/que/não/cabe/na/linha.par");
  Window->Refresh();
  Window->resize(400, 300);  // as small as the window lets itself be made
  ASSERT_TRUE(TryUntil([&] { return Window->size() == Window->minimumSize(); }));
  // Smaller than the 1060 x 705 it opens at, with room to spare on a small screen.
  EXPECT_LE(Window->width(), 800);
  EXPECT_LE(Window->height(), 450);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  const QRect Inside = Window->rect();
  for (const char* Name : {"Image1", "Image5", "Image4", "Image2", "abrir", "salvar", "Rectangle3",
                           "usb", "PortComboBox", "BUTTON1", "statusPort", "trafficButton"}) {
    auto* W = Find<QWidget>(Name);
    const QRect At(W->mapTo(Window.get(), QPoint(0, 0)), W->size());
    EXPECT_TRUE(Inside.contains(At)) << Name;
    EXPECT_GE(W->width(), W->minimumSizeHint().width()) << Name;
    EXPECT_EQ(W->visibleRegion().boundingRect(), W->rect()) << Name << " is clipped";
  }
  Shot("minimum-size");
  Window->resize(1060, 705);
}

TEST(QtTexts, FileDialogsAndMessageBoxesSpeakPortuguese) {
  ASSERT_TRUE(ui::InstallQtPortuguese(*QCoreApplication::instance()))
      << "qt6-translations-l10n is installed by scripts/setup.sh";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancelar");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), "&Nome do arquivo:");
}

// The save dialog gives the file the save will write: a device typed as it is is refused with
// a Portuguese message and the dialog asks again; a name typed without extension gets the
// filter's; a dialog opens in the folder used last.
TEST(QtSaveDialog, RefusesADeviceAddsTheExtensionAndOpensInTheLastFolderUsed) {
  QTemporaryDir Folder;
  ASSERT_TRUE(Folder.isValid());
  const QString Dir = QDir(Folder.path()).canonicalPath();
  ui::TQtPlatform Platform;
  QStringList Typed{"/dev/full", Dir + "/set"};
  QStringList Messages, OpenedIn;
  QTimer Driver;
  Driver.setInterval(20);
  QObject::connect(&Driver, &QTimer::timeout, [&] {
    // Each box and dialog is answered once, once it shows: a closing one may still be the
    // active one for a moment.
    QWidget* Modal = QApplication::activeModalWidget();
    if (!Modal || !Modal->isVisible() || Modal->property("answered").toBool()) return;
    Modal->setProperty("answered", true);
    if (auto* Box = qobject_cast<QMessageBox*>(Modal)) {
      Messages << Box->text();
      QDir().mkpath("screenshots");
      Box->grab().save("screenshots/save-refused-" + QString::number(Messages.size()) + ".png");
      Box->accept();
    } else if (auto* Dialog = qobject_cast<QFileDialog*>(Modal)) {
      OpenedIn << QDir(Dialog->directory()).canonicalPath();
      if (Typed.isEmpty()) return Dialog->reject();
      // Typed into the name field, as the technician does.
      auto* Name = Dialog->findChild<QLineEdit*>("fileNameEdit");
      if (!Name) return Dialog->reject();
      Name->setText(Typed.takeFirst());
      QMetaObject::invokeMethod(Dialog, "accept");
    }
  });
  Driver.start();
  EXPECT_EQ(Platform.SaveFileDialog("SaveDialog1", "Parametros |*.par"),
            (Dir + "/set.par").toStdString());
  ASSERT_EQ(Messages.size(), 1);
  EXPECT_EQ(
      Messages[0].toStdString(),
      "Não foi possível gravar /dev/full: é um dispositivo, não um arquivo. Nada foi gravado.");
  EXPECT_FALSE(QFile::exists("/dev/full.par"));

  // Another dialog, not used before, opens where the last file went.
  Typed = QStringList{"falhas"};
  EXPECT_EQ(Platform.SaveFileDialog("log", "Arquivos CSV|*.csv"),
            (Dir + "/falhas.csv").toStdString());
  EXPECT_EQ(OpenedIn.back(), Dir);
  EXPECT_EQ(Messages.size(), 1);
}

TEST_F(GuiTest, EveryTreeItemOpensItsPage) {
  ASSERT_NO_FATAL_FAILURE(ShowEditor());
  // The base word tells the page apart where several items share a tab; items whose pages
  // are still to come leave the page area as it was.
  struct TCase {
    const char* Item;
    const char* Tab;
    int Base;
  };
  const TCase Cases[] = {
      {"TreeMinrede", "vhzTab", 1},
      {"TreeMaxrede", "vhzTab", 3},
      {"TreeCrd", "CRDCGR", 5},
      {"TreeMinGen", "vhzTab", 9},
      {"TreeMaxGen", "vhzTab", 12},
      {"TreeMinFreq", "vhzTab", 18},
      {"TreeMaxFreq", "vhzTab", 21},
      {"TreeCgr", "CRDCGR", 15},
      {"delayProtec", "CRDCGR", 86},
      {"potNom", "Tb1", 87},
      {"TreeSupervAC", "AC", 24},
      {"maxLoad", "vhzTab", 26},
      {"tcCarga", "Tb1", 25},
      {"TcRede", "Tb1", 114},
      {"tcGerador", "Tb1", 115},
      {"TreeTipo", "TabItem13", 29},
      {"TreeFunc", "Funcionamento", 30},
      {"TreeRemoteFunc", "Funcionamento", 30},
      {"TreeTemp", "TabItem16", 63},
      {"TreePres", "TabItem16", 69},
      {"TreeFuel", "TabItem16", 73},
      {"TreeRpm", "TabItem16", 79},
      {"TreeWater", "AC", 54},
      {"TreeEa1", "Tb2", 36},
      {"TreeEa6", "Tb2", 51},
      {"TreeSa1", "TabItem17", 55},
      {"TreeSa6", "TabItem17", 60},
      {"TreeAn1", "Tb3", 91},
      {"TreeAn3", "Tb3", 93},
      {"ponta", "TabItem12", 119},
      {"periodica", "TabItem12", 123},
      {"servico", "TabItem12", 127},
      {"Feriados", "TabItem15", -1},
      {"manut1", "TabItem14", 83},
      {"manut2", "TabItem20", -1},
      {"Custom", "TabItem23", -1},
      {"TVRedund", "t24", -1},
      {"TreeViewItem2", "ssid", -1},
      {"rede", "TabItem14", -1},
  };
  const auto Before = Form.Model.Controls();
  for (const TCase& C : Cases) {
    Form.Model["tabcontrol2"].ActivePage = "TabItem14";
    Form.Rows.Base = -1;
    Window->Refresh();
    ClickItem(C.Item);
    EXPECT_EQ(Page(), C.Tab) << C.Item;
    EXPECT_EQ(Form.Rows.Base, C.Base) << C.Item;
  }
  // Whatever the pages changed is drawn by a widget of that name; the curve's points are
  // drawn by the graph, which reads them from the editor.
  for (const auto& [Name, Control] : Form.Model.Controls()) {
    const auto Was = Before.find(Name);
    if (CurvePoint(Name)) continue;
    if (Was != Before.end() && Was->second == Control) continue;
    EXPECT_TRUE(Find<QWidget>(Name.c_str()) || TreeItem(Name.c_str())) << Name;
  }
  ClickItem("TreeEa4");
  EXPECT_EQ(Find<QGroupBox>("eaGroup")->title(), " Entrada Auxiliar 4 ");
  ClickItem("TreeSa3");
  EXPECT_EQ(Find<QGroupBox>("saGroup")->title(), QString::fromUtf8("Saída Auxiliar 3"));
}

namespace {
// The connections of a button's clicked signal. QObject::receivers is protected; a pointer to
// it taken through a class of our own reaches it on any object.
struct TReceivers : QObject {
  static int Clicked(const QAbstractButton& B) {
    return (B.*(&TReceivers::receivers))(SIGNAL(clicked(bool)));
  }
};
}  // namespace

// Every button and check box of every page reaches the handlers the core's table gives it,
// each through one connection: a control wired twice would do its job twice per click.
TEST_F(GuiTest, EveryPageControlHasExactlyTheHandlersOfTheCoresTable) {
  std::map<std::string, int> Want;
  for (const auto& H : suite::ClickHandlers(Form)) ++Want[H.Control];
  auto* Pages = Find<QWidget>("Tabcontrol1");
  ASSERT_NE(Pages, nullptr);
  int Buttons = 0;
  for (const auto* B : Pages->findChildren<QAbstractButton*>()) {
    const std::string Name = B->objectName().toStdString();
    const auto W = Want.find(Name);
    EXPECT_EQ(TReceivers::Clicked(*B), W == Want.end() ? 0 : W->second) << Name;
    ++Buttons;
  }
  EXPECT_GT(Buttons, 200) << "the pages are there";
  // And no entry of the table waits for a control that no page has.
  for (const auto& [Name, N] : Want) {
    EXPECT_NE(Pages->findChild<QAbstractButton*>(QString::fromStdString(Name)), nullptr) << Name;
  }
}

// The pages whose buttons send command codes nobody has confirmed say so.
TEST_F(GuiTest, ServicePagesSayTheirCodesAreToBeConfirmed) {
  for (const char* Note : {"avisoCalComandos", "avisoComandos"}) {
    auto* L = Find<QLabel>(Note);
    ASSERT_NE(L, nullptr) << Note;
    EXPECT_TRUE(L->text().contains("a confirmar")) << Note;
    EXPECT_FALSE(L->isHidden()) << Note;
  }
}

TEST_F(GuiTest, NoTwoWidgetsShareAName) {
  // The binder finds a widget by its name; a second widget of that name would never move.
  std::map<QString, int> Count;
  for (const auto* W : Window->findChildren<QWidget*>()) {
    if (!W->objectName().isEmpty() && !W->objectName().startsWith("qt_")) ++Count[W->objectName()];
  }
  for (const auto& [Name, N] : Count) EXPECT_EQ(N, 1) << Name.toStdString();
}

TEST_F(GuiTest, EveryTrackAndValueFieldReachesARowHandler) {
  const auto Tracks = Window->findChildren<ui::TTrack*>();
  const auto Rows = Window->findChildren<ui::TValueRow*>();
  EXPECT_EQ(Tracks.size(), Rows.size());
  for (const auto* T : Tracks)
    EXPECT_TRUE(T->OnWheel && T->OnClick && T->OnMove) << T->objectName().toStdString();
  // A time field is covered by its hour and minute zones, which take the wheel in its place.
  for (const auto* F : Window->findChildren<ui::TValueField*>()) {
    const auto Zones = F->findChildren<ui::TValueField*>(QString(), Qt::FindDirectChildrenOnly);
    EXPECT_TRUE(F->OnWheel || Zones.size() == 2) << F->objectName().toStdString();
    for (const auto* Z : Zones) EXPECT_TRUE(Z->OnWheel) << Z->objectName().toStdString();
  }
}

TEST_F(GuiTest, ValueRowTakesTheWheelAndTheClickAtAnyWidth) {
  Form.Image.minVal[1] = 180;
  Form.Image.maxVal[1] = 240;
  Form.Image.Parametro[1] = 220;
  ASSERT_NO_FATAL_FAILURE(ShowEditor());
  ClickItem("TreeMinrede");
  ASSERT_EQ(Page(), "vhzTab");
  EXPECT_EQ(Text("VPar"), "220 V");
  EXPECT_EQ(Text("minVA"), "180");
  EXPECT_EQ(Text("MaxVA"), "240");
  EXPECT_EQ(Text("CenterVA"), "Tensão Mínima");
  auto* Track = Find<QWidget>("Rectangle30");
  auto* Bar = Find<QWidget>("on5A");
  const auto BarIs = [&](double Fraction) {
    return std::abs(Bar->width() - Fraction * Track->width()) <= 1;
  };
  EXPECT_TRUE(BarIs(40.0 / 60)) << Bar->width() << " of " << Track->width();

  // One step per notch over the track, one per two notches over the value.
  Wheel("Rectangle30", -120);
  EXPECT_EQ(Form.Image.Parametro[1], 219);
  EXPECT_EQ(Text("VPar"), "219 V");
  Wheel("VPar", -120);
  EXPECT_EQ(Form.Image.Parametro[1], 219);
  Wheel("VPar", -120);
  EXPECT_EQ(Form.Image.Parametro[1], 218);
  Wheel("Rectangle30", 120);
  EXPECT_EQ(Form.Image.Parametro[1], 219);

  // A click takes the value under the mouse, wherever the track lies and however wide.
  const auto ClickAt = [&](double Fraction) {
    const int X = std::min(Track->width() - 1, int(std::lround(Fraction * Track->width())));
    QTest::mouseClick(Track, Qt::LeftButton, Qt::NoModifier, QPoint(X, Track->height() / 2));
  };
  ClickAt(0.25);
  EXPECT_EQ(Form.Image.Parametro[1], 195);
  EXPECT_TRUE(BarIs(0.25)) << Bar->width() << " of " << Track->width();
  Window->resize(1400, 705);
  ASSERT_TRUE(TryUntil([&] { return Track->width() > 400; }));
  EXPECT_TRUE(BarIs(0.25)) << Bar->width() << " of " << Track->width();
  ClickAt(1.0);
  EXPECT_EQ(Form.Image.Parametro[1], 240);
  EXPECT_EQ(Text("VPar"), "240 V");
}

TEST_F(GuiTest, EveryKindOfChoiceReachesItsHandler) {
  // Every list and every optional group offered, as on the flagship controller.
  Form.Image.Hold[13] = 19;
  Form.Image.Hold[14] = 15;
  Form.Image.Hold[15] = 10;
  Form.AuxPages.fillEaux();
  Form.AuxPages.fillSaux();
  Form.AuxPages.fillMotors();
  Form.PageArea.feedCRD = Form.PageArea.crd_cgr = true;
  ASSERT_NO_FATAL_FAILURE(ShowEditor());
  struct TCase {
    const char* Item;
    const char* Button;
    int Word;
    int Value;
  };
  const TCase Cases[] = {
      {"TreeMinGen", "Action2", 11, 2}, {"TreeCrd", "rbFB2", 6, 2},
      {"TreeCrd", "rbCH1", 7, 1},       {"TreeFunc", "rbML3", 34, 3},
      {"TreeSupervAC", "RbSF1", 24, 1}, {"TreeWater", "rbSF0", 54, 1},
      {"TreeTipo", "rbM7", 29, 7},      {"TreeEa2", "earb5", 39, 5},
      {"TreeEa2", "rbLog1", 40, 1},     {"TreeSa2", "sarb3", 56, 3},
      {"TreeTemp", "rbD1", 67, 2},      {"TreeTemp", "rbMF1", 64, 1},
      {"TreeFuel", "rbD0", 75, 1},      {"TreeFuel", "rbE1", 77, 1},
      {"TreeRpm", "RbF1", 79, 1},       {"TreeAn1", "rb4", 91, 4},
      {"TreeAn2", "rb1", 92, 1},        {"manut1", "rbMnt2", 83, 2},
      {"manut1", "rbMnB1", 85, 1},
  };
  for (const TCase& C : Cases) {
    ClickItem(C.Item);
    auto* B = Find<QRadioButton>(C.Button);
    ASSERT_TRUE(B->isVisible()) << C.Button;
    Tick(C.Button);
    EXPECT_EQ(Form.Image.Parametro[C.Word], C.Value) << C.Button;
    EXPECT_TRUE(B->isChecked()) << C.Button;
    for (auto* Other : B->parentWidget()->findChildren<QRadioButton*>()) {
      if (Other == B) continue;
      EXPECT_FALSE(Other->isChecked()) << Other->objectName().toStdString();
    }
  }

  // The check box's meaning is the page's: here the fuel page's level sensor.
  ClickItem("TreeFuel");
  auto* Box = Find<QCheckBox>("boiaMerid");
  EXPECT_EQ(Box->text(), QString::fromUtf8("Permitir Sensor de Nível J1939"));
  EXPECT_FALSE(Box->isChecked());
  Tick("boiaMerid");
  EXPECT_EQ(Form.Image.Parametro[78], 1);
  EXPECT_TRUE(Box->isChecked());
}

TEST_F(GuiTest, ARadioGroupCanShowNoChoice) {
  Form.Image.Parametro[11] = 1;
  ASSERT_NO_FATAL_FAILURE(ShowEditor());
  ClickItem("TreeMinGen");
  auto* Cool = Find<QRadioButton>("Action1");
  auto* Stop = Find<QRadioButton>("Action2");
  EXPECT_TRUE(Cool->isChecked());
  // As the core leaves a group whose word holds none of its codes.
  Form.Model["Action1"].Checked = Form.Model["Action2"].Checked = false;
  Window->Refresh();
  EXPECT_FALSE(Cool->isChecked());
  EXPECT_FALSE(Stop->isChecked());
  Tick("Action2");
  EXPECT_TRUE(Stop->isChecked());
  EXPECT_FALSE(Cool->isChecked());
}

TEST_F(GuiTest, ProtectionSectionsStackInTheOrderOfTheirPage) {
  ASSERT_NO_FATAL_FAILURE(ShowEditor());
  using TNames = std::vector<std::string>;
  const std::pair<const char*, TNames> Cases[] = {
      {"TreeTemp", {"senseA", "senseB", "senseC", "actD", "motorFrio", "boiaMerid"}},
      {"TreePres", {"senseA", "senseB", "actD", "boiaMerid"}},
      {"TreeFuel", {"senseA", "senseB", "actD", "senseC", "actE", "boiaMerid"}},
      {"TreeRpm", {"spdSense", "senseA", "senseB", "senseC", "boiaMerid"}},
  };
  for (const auto& [Item, Order] : Cases) {
    ClickItem(Item);
    EXPECT_EQ(Stacked("Rectangle7"), Order) << Item;
    EXPECT_EQ(Find<QWidget>("temPresFuel")->isVisibleTo(Find<QWidget>("TabItem16")),
              std::string(Item) != "TreeRpm")
        << Item;
  }
}

// The pages take their look from the roles their parts carry, not from style sheets: a sheet
// on a page sends every widget below it through Qt's style-sheet engine, about 10 MB for the
// whole window. Only a few coloured buttons keep a sheet of their own.
TEST_F(GuiTest, PagesTakeTheirLookFromRolesAndCarryNoStyleSheet) {
  ShowEditor();
  const QStringList OwnSheets = {"prev", "next", "Button4", "SpeedButton4", "okSensor"};
  for (const auto* W : Window->findChildren<QWidget*>()) {
    if (!OwnSheets.contains(W->objectName())) {
      EXPECT_TRUE(W->styleSheet().isEmpty()) << W->objectName().toStdString();
    }
  }
  // A value field marked by the core turns red and back, its font as its role's.
  ui::TValueField* Field = nullptr;
  for (auto* F : Window->findChildren<ui::TValueField*>()) {
    if (F->property("role") == "value") Field = F;
  }
  ASSERT_NE(Field, nullptr);
  Field->ensurePolished();
  const auto Text = [&] { return Field->palette().color(QPalette::Text).name(); };
  EXPECT_EQ(Text(), "#0d3c74");
  EXPECT_TRUE(Field->font().bold());
  EXPECT_EQ(Field->font().pointSizeF(), 11);
  Field->SetMarked(true);
  EXPECT_EQ(Text(), "#b71c1c");
  Field->SetMarked(false);
  EXPECT_EQ(Text(), "#0d3c74");
}
