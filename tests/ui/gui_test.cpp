// The real window on Qt's offscreen platform, driven by object name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <functional>

#include "suite/main_form.h"
#include "app/platform.h"
#include "ui/main_window.h"
#include "ui/qt_event_loop.h"
#include "ui/strip_picture.h"

namespace {

class TNoPorts : public app::TSystemPlatform {
 public:
  std::vector<std::string> SerialPorts() override { return {}; }
};

// A bounded wait that keeps the Qt loop running.
bool TryUntil(const std::function<bool()>& Done, int Ms = 3000) {
  for (int Waited = 0; Waited < Ms && !Done(); Waited += 10) QTest::qWait(10);
  return Done();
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

  ui::TQtEventLoop Loop;
  TNoPorts Platform;
  suite::TForm1 Form;
  std::unique_ptr<ui::TMainWindow> Window;
};

}  // namespace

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

TEST_F(GuiTest, ConnectWithoutPortsStaysOnTheStartPage) {
  QTest::mouseClick(Find<QPushButton>("BUTTON1"), Qt::LeftButton);
  EXPECT_FALSE(Form.Timers.Timer1.Enabled());
  EXPECT_EQ(Form.Model["Tabcontrol1"].ActivePage, "TabItem10");
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication App(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
