// "Comparar com arquivo…" in the real window on Qt's offscreen platform: the differences
// listed by page, a double click that opens the word's page, another variant's warning and a
// file that cannot be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "params/ini_file.h"
#include "suite/main_form.h"
#include "support/temp_folder.h"
#include "ui/main_window.h"
#include "ui/qt_event_loop.h"
#include "ui/qt_platform.h"

namespace {

// No ports, and the open dialog answers with the file a test names.
class TScriptedDialogs : public ui::TQtPlatform {
 public:
  // Good for one dialog: the answer is cleared when it is handed out, so a second dialog that the
  // test did not prepare gets no file.
  std::optional<std::string> NextFile;
  std::vector<std::string> SerialPorts() override { return {}; }
  std::optional<std::string> OpenFileDialog(const std::string&, const std::string&) override {
    auto F = NextFile;
    NextFile.reset();
    return F;
  }
};

// Polls in steps of 10 ms, up to 300 times with the default limit. qWait keeps the Qt event loop
// running meanwhile, without which the awaited change could not happen. Done is asked once more at
// the end, so a change during the last step still counts.
bool TryUntil(const std::function<bool()>& Done, int Ms = 3000) {
  for (int Waited = 0; Waited < Ms && !Done(); Waited += 10) QTest::qWait(10);
  return Done();
}

class GuiCompare : public testing::Test {
 protected:
  GuiCompare() : Form(Loop, Platform) {
    Form.FormCreate();
    // Errors raised inside event handling end up here and not in the test body, so their text is
    // kept in Error for the tests to wait on. Rethrowing is the way to get from the exception_ptr
    // to what().
    Loop.SetExceptionHandler([this](std::exception_ptr E) {
      try {
        std::rethrow_exception(E);
      } catch (const std::exception& Ex) {
        Error = Ex.what();
      }
    });
    Window = std::make_unique<ui::TMainWindow>(Form);
    // Set only after Window exists, because the handler dereferences it. It brings the widgets in
    // line with the form's model after each event.
    Loop.OnAfterEvent = [this] { Window->Refresh(); };
    Window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    // The editor as after a download from a controller of variant 3.
    Form.Image.Hold[1] = 3;
    // Words count from 1. Each gets the value 20 inside the limits 0 to 500, a plain baseline
    // against which a test's changed words stand out.
    for (int W = 1; W <= 140; ++W) {
      Form.Image.Parametro[W] = 20;
      Form.Image.minVal[W] = 0;
      Form.Image.maxVal[W] = 500;
    }
    Form.Image.Parametro[1] = 220;
    // No download takes place in this fixture, so the tree and its page are switched on by hand.
    // The model is changed outside the event loop, hence the explicit Refresh.
    Form.Model["TreeView1"].Visible = true;
    Form.Model["Tabcontrol1"].ActivePage = "TabItem1";
    Window->Refresh();
    EXPECT_TRUE(TryUntil([&] { return Tree()->isVisible(); }));
  }

  QTreeWidget* Tree() { return Window->findChild<QTreeWidget*>("TreeView1"); }
  QTreeWidget* List() { return Window->findChild<QTreeWidget*>("cmpLista"); }
  QString Page() {
    return Window->findChild<QStackedWidget*>("tabcontrol2")->currentWidget()->objectName();
  }
  QTreeWidgetItem* TreeItem(const char* Name) {
    // An empty text with MatchContains matches each item, and MatchRecursive reaches the nested
    // ones. The name compared is the one stored in the item's user data, not the visible caption.
    for (auto* I : Tree()->findItems("", Qt::MatchContains | Qt::MatchRecursive)) {
      if (I->data(0, Qt::UserRole).toString() == Name) return I;
    }
    return nullptr;
  }
  // The image as a parameter file, with some words changed.
  std::string SaveWith(const std::string& Name, std::uint16_t Word1, std::uint16_t Variant) {
    // Starts from the form's current image, so only the words overwritten below can differ. Word 7
    // becomes 1 against 20 in the image and therefore differs in each saved file; word 1 differs
    // unless the caller passes 220.
    params::TIniFile Ini;
    Form.Files.SaveSettings(Ini);
    Ini.WriteInteger("Parametros", "par1", Word1);
    Ini.WriteInteger("Parametros", "par7", 1);
    Ini.WriteInteger("HoldPar", "Hold1", Variant);
    const std::string Path = Folder / Name;
    Ini.Save(Path);
    return Path;
  }
  void ClickCompare(const std::string& Path) {
    Platform.NextFile = Path;
    QTreeWidgetItem* Item = TreeItem("comparar");
    ASSERT_NE(Item, nullptr);
    // An item under a collapsed parent has no visible rectangle, and the click would miss it.
    // Expanding and scrolling must therefore come before the position is taken.
    for (auto* P = Item->parent(); P; P = P->parent()) P->setExpanded(true);
    Tree()->scrollToItem(Item);
    // The viewport receives the click because visualItemRect gives viewport coordinates.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Tree()->visualItemRect(Item).center());
  }
  // Finds a row by its page heading and its caption, both as displayed; null when either is
  // absent, so callers check before they use it.
  QTreeWidgetItem* Row(const QString& Page, const QString& Caption) {
    for (int P = 0; P < List()->topLevelItemCount(); ++P) {
      auto* Heading = List()->topLevelItem(P);
      if (Heading->text(0) != Page) continue;
      for (int R = 0; R < Heading->childCount(); ++R) {
        if (Heading->child(R)->text(0) == Caption) return Heading->child(R);
      }
    }
    return nullptr;
  }

  // The order of these members matters: Form is constructed from Loop and Platform, and Window
  // from Form. Destruction runs the other way round, so the window goes before the form it shows.
  testsupport::TTempFolder Folder;
  ui::TQtEventLoop Loop;
  TScriptedDialogs Platform;
  suite::TForm1 Form;
  std::unique_ptr<ui::TMainWindow> Window;
  std::string Error;
};

}  // namespace

TEST_F(GuiCompare, ListsAChangedWordByPageAndADoubleClickOpensItsPage) {
  // Word 1 is 230 against 220 and word 7 is 1 against 20, which makes the two differences expected
  // below. Variant 3 equals Hold[1] in the image, so no warning may appear.
  ASSERT_NO_FATAL_FAILURE(ClickCompare(SaveWith("unit.par", 230, 3)));
  ASSERT_TRUE(TryUntil([&] { return Page() == "TabCompare"; })) << Error;
  EXPECT_EQ(Window->findChild<QLabel*>("cmpTitulo")->text(),
            QString::fromUtf8("2 diferenças entre os parâmetros atuais e unit.par"));
  EXPECT_FALSE(Window->findChild<QLabel*>("cmpAviso")->isVisible());
  EXPECT_EQ(List()->headerItem()->text(2), "unit.par");
  // The top level holds the page headings; the two words belong to different pages, hence two.
  ASSERT_EQ(List()->topLevelItemCount(), 2);
  EXPECT_EQ(List()->topLevelItem(0)->text(0), QString::fromUtf8("Parâmetros da Rede"));
  QTreeWidgetItem* Word1 =
      Row(QString::fromUtf8("Parâmetros da Rede"), QString::fromUtf8("Tensão Mínima"));
  ASSERT_NE(Word1, nullptr);
  // Column 1 is the value in the editor and column 2 the value from the file.
  EXPECT_EQ(Word1->text(1), "220 V");
  EXPECT_EQ(Word1->text(2), "230 V");
  QTreeWidgetItem* Word7 =
      Row(QString::fromUtf8("Chave de Carga da Rede"), QString::fromUtf8("Tipo de Chaveamento"));
  ASSERT_NE(Word7, nullptr);
  EXPECT_EQ(Word7->text(2), QString::fromUtf8("Disjuntor pulsoOn/pulsoOff"));
  // save does not create folders and would return false without this one.
  QDir().mkpath("screenshots");
  EXPECT_TRUE(Window->grab().save("screenshots/compare.png"));

  // A double click on the row opens the page of the word, as its tree item does.
  List()->scrollToItem(Word1);
  // Taken after scrolling, since the rectangle depends on the scroll position.
  const QPoint At = List()->visualItemRect(Word1).center();
  // A double click is a press and release followed by the second press.
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, At);
  QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, At);
  ASSERT_TRUE(TryUntil([&] { return Page() == "vhzTab"; })) << Page().toStdString();
  // The row leads to word 1 itself: the editor shows its current 220 V, not the 230 V of the file.
  EXPECT_EQ(Form.Rows.Base, 1);
  EXPECT_EQ(Form.Model["VPar"].Text, "220 V");
  EXPECT_EQ(Tree()->currentItem(), TreeItem("TreeMinrede"));
  // A page's heading opens nothing.
  const QPoint Heading = List()->visualItemRect(List()->topLevelItem(1)).center();
  // Back to the list through the model; this raises no event, so Refresh has to be called for the
  // page to change.
  Form.Model["tabcontrol2"].ActivePage = "TabCompare";
  Window->Refresh();
  QTest::mouseClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, Heading);
  QTest::mouseDClick(List()->viewport(), Qt::LeftButton, Qt::NoModifier, Heading);
  EXPECT_EQ(Page(), "TabCompare");
}

TEST_F(GuiCompare, AnotherVariantIsWarnedOfAtTheTopAndAnUnreadableFileLeavesThePage) {
  // Word 1 is saved with its current value, so only word 7 is listed. Variant 5 against 3 brings
  // up the warning and adds no row.
  ASSERT_NO_FATAL_FAILURE(ClickCompare(SaveWith("other.par", 220, 5)));
  ASSERT_TRUE(TryUntil([&] { return Page() == "TabCompare"; })) << Error;
  auto* Warning = Window->findChild<QLabel*>("cmpAviso");
  EXPECT_TRUE(Warning->isVisible());
  EXPECT_TRUE(Warning->text().contains(QString::fromUtf8("other.par é de outra variante")))
      << Warning->text().toStdString();
  EXPECT_EQ(List()->topLevelItemCount(), 1) << "word 7 only";
  EXPECT_TRUE(Window->grab().save("screenshots/compare_variant.png"));

  // The first name does not exist; the second makes the path point at the temporary folder itself,
  // which can be found but not read as a file.
  for (const std::string Bad : {"missing.par", "."}) {
    // Cleared before each click, so that the wait below ends on a new error and not on the
    // previous one.
    Error.clear();
    ASSERT_NO_FATAL_FAILURE(ClickCompare(Folder / Bad));
    ASSERT_TRUE(TryUntil([&] { return !Error.empty(); })) << Bad;
    EXPECT_NE(Error.find(Folder / Bad), std::string::npos) << Error;
    EXPECT_EQ(List()->topLevelItemCount(), 1) << "the last compare stays";
  }
  // A file that cannot be read is told in Portuguese, cause and all.
  {
    Error.clear();
    ASSERT_NO_FATAL_FAILURE(ClickCompare(Folder / "."));
    ASSERT_TRUE(TryUntil([&] { return !Error.empty(); }));
    // The / binds tighter than +, so the path is put together before the texts are joined around
    // it.
    EXPECT_EQ(Error, "Não foi possível ler " + Folder / "." + ": é uma pasta, não um arquivo.");
  }
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // compare opens it. The file is well-formed but holds no parameter sections, so it must be
  // refused for its content.
  std::ofstream(Folder / "notes.txt") << "[Notas]\nlinha=1\n";
  Error.clear();
  ASSERT_NO_FATAL_FAILURE(ClickCompare(Folder / "notes.txt"));
  ASSERT_TRUE(TryUntil([&] { return !Error.empty(); }));
  EXPECT_NE(Error.find("não é um arquivo de parâmetros"), std::string::npos) << Error;
}
