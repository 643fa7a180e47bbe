// The customization and advanced pages through the real window against a real torvan-sim,
// and the start page's web view made only once the PC is found on-line.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "gui_sim_fixture.h"
#include "ui/start_web_view.h"

namespace {

using guitest::TryUntil;

class GuiSettings : public guitest::GuiWithSimulator {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Start({"--state", StatePath}));
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Download());
  }
  void TearDown() override {
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    GuiWithSimulator::TearDown();
  }

  template <typename T = QWidget>
  T* Widget(const char* Name) {
    return Window->findChild<T*>(Name);
  }
  QTreeWidgetItem* Item(const char* Name) {
    for (auto* I :
         Widget<QTreeWidget>("TreeView1")->findItems("", Qt::MatchContains | Qt::MatchRecursive)) {
      if (I->data(0, Qt::UserRole).toString() == Name) return I;
    }
    return nullptr;
  }
  // A click on a tree item with the keys held.
  void ClickItem(const char* Name, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    auto* Tree = Widget<QTreeWidget>("TreeView1");
    QTreeWidgetItem* I = Item(Name);
    ASSERT_NE(I, nullptr) << Name;
    for (auto* P = I->parent(); P; P = P->parent()) P->setExpanded(true);
    Tree->scrollToItem(I);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Keys, Tree->visualItemRect(I).center());
  }
  QString Page() { return Widget<QStackedWidget>("tabcontrol2")->currentWidget()->objectName(); }
  void Type(const char* Edit, const QString& Text) {
    auto* E = Widget<QLineEdit>(Edit);
    E->selectAll();
    QTest::keyClick(E, Qt::Key_Delete);
    // Typed as a keyboard sends it: letters beyond ASCII come as text with no key code.
    for (const QChar C : Text) {
      if (C.unicode() < 0x80) {
        QTest::keyClick(E, C.toLatin1());
        continue;
      }
      QKeyEvent Down(QEvent::KeyPress, 0, Qt::NoModifier, QString(C));
      QApplication::sendEvent(E, &Down);
    }
  }
  void Press(const char* Button) { QTest::mouseClick(Widget<QPushButton>(Button), Qt::LeftButton); }
  // What the simulator holds, as far as it has written it (nothing before its first write).
  nlohmann::json State() {
    auto J = nlohmann::json::parse(simtest::ReadFile(StatePath), nullptr, false);
    return J.is_object() ? J : nlohmann::json::object();
  }
  std::string Line(const char* Name) {
    return State().value("texts", nlohmann::json::object()).value(Name, "");
  }

  simtest::TTempFolder Folder;
  const std::string StatePath = Folder / "state.json";
};

}  // namespace

TEST_F(GuiSettings, CustomizationPreviewsAndSendsBothLines) {
  ClickItem("Custom");
  ASSERT_TRUE(TryUntil([&] { return Page() == "TabItem23"; }));
  Type("Edit32", "Gerador Hospital");
  Type("Edit38", QString::fromUtf8("Manutenção 24h"));
  EXPECT_EQ(Widget<QLabel>("Text2")->text(), "Gerador Hospital");
  EXPECT_EQ(Widget<QLabel>("Text3")->text(), QString::fromUtf8("Manutenção 24h"));
  Shot("page-TabItem23-customization");
  Press("SpeedButton126");
  ASSERT_TRUE(TryUntil([&] { return Line("display_line_2") == "Manutenção 24h"; }));
  EXPECT_EQ(Line("display_line_1"), "Gerador Hospital");

  // A character the display has not is refused on the page.
  Type("Edit32", QString::fromUtf8("Preço 10€"));
  Press("SpeedButton126");
  EXPECT_TRUE(Widget<QLabel>("avisoCustom")->text().contains(QString::fromUtf8("“€” (U+20AC)")));
  Shot("page-TabItem23-refused");
  EXPECT_EQ(Line("display_line_1"), "Gerador Hospital");
}

// One click, one command: the advanced page's "Enviar" writes the code once.
TEST_F(GuiSettings, AdvancedCommandCodeGoesOutOncePerClick) {
  ClickItem("modulo", Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  ASSERT_TRUE(TryUntil([&] { return !Item("Fabricantes")->isHidden(); }));
  ClickItem("Fabricantes");
  ASSERT_TRUE(TryUntil([&] { return Page() == "TabFab"; }));
  const auto Writes = [&] {
    int N = 0;
    const auto& Frames = Form.Traffic.Frames();
    for (std::size_t K = 0; K < Frames.Size(); ++K) {
      const auto& F = Frames.At(K);
      if (F.Sent && F.Summary.Function == 6 && F.Summary.Start == 20000) ++N;
    }
    return N;
  };
  Type("NumberBox5", "4660");
  Press("Button14");
  ASSERT_TRUE(TryUntil([&] {
    return State().value("registers", nlohmann::json::object()).value("20000", -1) == 4660;
  }));
  // A second write, if there were one, went out right behind the first.
  TryUntil([&] { return Writes() > 1; }, 1000);
  EXPECT_EQ(Writes(), 1);
}

TEST_F(GuiSettings, AdvancedPageOpensWithThreeKeysAndTicksWhatItSent) {
  // Two of the three keys do nothing.
  ClickItem("modulo", Qt::ControlModifier | Qt::AltModifier);
  EXPECT_TRUE(Item("Fabricantes")->isHidden());
  ClickItem("modulo", Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
  ASSERT_TRUE(TryUntil([&] { return !Item("Fabricantes")->isHidden(); }));
  ClickItem("Fabricantes");
  ASSERT_TRUE(TryUntil([&] { return Page() == "TabFab"; }));
  EXPECT_FALSE(Widget("Image16")->isVisible());
  Type("NumberBox6", "777");
  Press("Button17");
  ASSERT_TRUE(TryUntil([&] { return State().value("starts", -1) == 777; }));
  EXPECT_TRUE(Widget("Image16")->isVisible());
  // A password of four digits sends nothing and shows no tick.
  Type("NumberBox9", "1234");
  Press("Button20");
  EXPECT_FALSE(Widget("Image18")->isVisible());
  EXPECT_FALSE(Widget<QLabel>("avisoFab")->text().isEmpty());
  Press("Button19");
  ASSERT_TRUE(TryUntil([&] { return State().value("password_on", false); }));
  EXPECT_TRUE(Widget("Image19")->isVisible());
  Shot("page-TabFab-advanced");

  ClickItem("TreeViewItem2");
  ASSERT_TRUE(TryUntil([&] { return Page() == "ssid"; }));
  EXPECT_FALSE(Widget("EditSSID")->isEnabled());
  QTest::mouseClick(Widget("cbWiFi"), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
  ASSERT_TRUE(TryUntil([&] { return Widget("EditPWD")->isEnabled(); }));
  EXPECT_EQ(Widget<QLineEdit>("EditPWD")->echoMode(), QLineEdit::Password);
  Shot("page-ssid-network");

  ClickItem("TVRedund");
  ASSERT_TRUE(TryUntil([&] { return Page() == "t24"; }));
  EXPECT_TRUE(Widget<QPlainTextEdit>("memo2")->toPlainText().startsWith("Informe o ID"));
  Type("macaddress", "SM1A2B3C4D5E6F");
  Press("SpeedButton128");
  const auto Partner = [&](int K) {
    return State()
        .value("registers", nlohmann::json::object())
        .value(std::to_string(28001 + K), -1);
  };
  ASSERT_TRUE(TryUntil([&] { return Partner(2) == 0x5E6F; }));
  EXPECT_EQ(Partner(0), 0x1A2B);
  EXPECT_EQ(Partner(1), 0x3C4D);
  Shot("page-t24-redundant");
}

// The web view on its own: no simulator, and an address that leads nowhere.
TEST(GuiStartPage, TheBrowserEngineComesOnlyWithTheFirstConnection) {
  guitest::TScriptedDialogs Platform;
  ui::TQtEventLoop Loop;
  suite::TForm1 Form(Loop, Platform);
  Form.StartPage.Addresses = {"about:blank", "about:blank#home"};
  bool Online = false;
  Form.StartPage.Online = [&] { return Online; };
  Form.FormCreate();
  ui::TMainWindow Window(Form);
  Loop.OnAfterEvent = [&] { Window.Refresh(); };
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  auto* View = Window.findChild<ui::TStartWebView*>("WebBrowser1");
  ASSERT_NE(View, nullptr);
  auto Check = [&] {
    Loop.Guarded([&] { Form.StartPage.internetCheckTimer(); });
    Window.Refresh();
  };
  Check();
  EXPECT_EQ(View->View(), nullptr) << "made while off-line";
  Online = true;
  Check();
  ASSERT_NE(View->View(), nullptr);
  EXPECT_TRUE(View->isVisible());
#ifdef TORVAN_WEBVIEW_EXPECTED
  EXPECT_TRUE(View->HasEngine()) << "the link stood in for the engine";
#endif
  Online = false;
  Check();
  EXPECT_FALSE(View->isVisible());
}

// The browser engine and the font library it starts keep some allocations for the life of
// the process; in a sanitized build those are theirs to answer for, not ours.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // CI runs as root, where the browser engine starts only without its sandbox; it loads
  // nothing but about:blank here.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication App(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
