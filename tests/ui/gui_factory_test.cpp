// The factory pages through the real window against a real torvan-sim: the production test
// page opened with Ctrl+Shift on the open button, a weekday and the idle mode chosen, one
// preset sent by its button; and a number box of the "Enviar código" page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "gui_sim_fixture.h"
#include "params/ini_file.h"

using namespace std::chrono_literals;
namespace fs = std::filesystem;

namespace {

using guitest::Click;
using guitest::TryUntil;

// A radio button takes a click on its indicator or text, not anywhere in its row.
void ClickRadio(QWidget* W) {
  ASSERT_NE(W, nullptr);
  QTest::mouseClick(W, Qt::LeftButton, Qt::NoModifier, QPoint(8, W->height() / 2));
}

int Register(const std::string& State, const char* Number) {
  const auto J = nlohmann::json::parse(simtest::ReadFile(State), nullptr, false);
  if (J.is_discarded() || !J.contains("registers")) return -1;
  return J["registers"].value(Number, -1);
}

// Connected and downloaded; the suite runs in <tmp>/A/B, so the presets of a TorvanC live in
// <tmp>/A/Cev.
class GuiFactory : public guitest::GuiWithSimulator {
 protected:
  void SetUp() override {
    Platform.WorkDir = Folder / "A/B";
    fs::create_directories(Platform.WorkDir);
    ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC", "--state", State}));
    ASSERT_NO_FATAL_FAILURE(Connect());
    ASSERT_NO_FATAL_FAILURE(Download());
  }
  QString MainPage() {
    return Window->findChild<QStackedWidget*>("Tabcontrol1")->currentWidget()->objectName();
  }

  simtest::TTempFolder Folder;
  const std::string State = Folder / "state.json";
};

}  // namespace

TEST_F(GuiFactory, QuartaWithNaParadaSendsItsPresetThroughTheButtons) {
  // The unit's own set with one word changed, as the factory prepares its presets.
  params::TIniFile Preset;
  Form.Files.SaveSettings(Preset);
  Preset.WriteInteger("Parametros", "par5", Form.Image.Parametro[5] + 7);
  fs::create_directories(Folder / "A/Cev");
  Preset.Save(Folder / "A/Cev/P15.par");
  const int Wanted = Form.Image.Parametro[5] + 7;

  Click(Widget("abrir"), Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_TRUE(TryUntil([&] { return MainPage() == "TabItem11"; }, 3000));
  EXPECT_TRUE(static_cast<QRadioButton*>(Widget("RadioButton1"))->isChecked());
  ClickRadio(Widget("Qua"));
  ClickRadio(Widget("RadioButton3"));
  EXPECT_EQ(Form.diadoMes, 5);
  EXPECT_EQ(Form.Presets.mlMode, 2);
  EXPECT_TRUE(static_cast<QRadioButton*>(Widget("RadioButton3"))->isChecked());
  EXPECT_FALSE(static_cast<QRadioButton*>(Widget("RadioButton1"))->isChecked());

  Click(Widget("SpeedButton58"));
  EXPECT_EQ(Window->windowTitle().toStdString(),
            "P15 Motor convencional, com pickup, com pressostato e termostato - Partida "
            "Períodica - Quarta, com Carga");
  ASSERT_TRUE(TryUntil([&] { return Register(State, "5034") == 2; }, 10000))
      << "the automatic upload carries the idle mode";
  EXPECT_EQ(Register(State, "5005"), Wanted);
  EXPECT_EQ(Window->size(), QSize(1060, 705));
  Shot("page-TabItem11");

  // A preset whose file is not there is reported on the page; the window stays.
  Click(Widget("SpeedButton36"));
  const QString Notice = static_cast<QLabel*>(Widget("avisoPreset"))->text();
  EXPECT_TRUE(Notice.contains("P3.par")) << Notice.toStdString();
  EXPECT_TRUE(Notice.contains("Nada foi enviado")) << Notice.toStdString();
  EXPECT_TRUE(Window->isVisible());
  Shot("page-TabItem11-missing");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(GuiFactory, TheCodePageResetsAnOutOfRangeBoxAndSendsAGoodOne) {
  // Ctrl+Alt+Shift on "Controlador" reveals the factory items, with the code page among them.
  auto* Tree = static_cast<QTreeWidget*>(Widget("TreeView1"));
  auto Item = [Tree](const char* Name) -> QTreeWidgetItem* {
    for (auto* I : Tree->findItems("", Qt::MatchContains | Qt::MatchRecursive))
      if (I->data(0, Qt::UserRole).toString() == Name) return I;
    return nullptr;
  };
  auto ClickItem = [&](const char* Name, Qt::KeyboardModifiers Keys) {
    QTreeWidgetItem* I = Item(Name);
    ASSERT_NE(I, nullptr) << Name;
    for (auto* P = I->parent(); P; P = P->parent()) P->setExpanded(true);
    Tree->scrollToItem(I);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Keys, Tree->visualItemRect(I).center());
  };
  ASSERT_NO_FATAL_FAILURE(
      ClickItem("modulo", Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier));
  ASSERT_FALSE(Item("code")->isHidden());
  ASSERT_NO_FATAL_FAILURE(ClickItem("code", Qt::NoModifier));
  auto* Pages = Window->findChild<QStackedWidget*>("tabcontrol2");
  ASSERT_TRUE(TryUntil([&] { return Pages->currentWidget()->objectName() == "Tab25"; }, 3000));

  auto* Box = static_cast<QLineEdit*>(Widget("NumberBox4"));
  EXPECT_EQ(Box->text(), "65535");
  Box->selectAll();
  QTest::keyClicks(Box, "0");
  Click(Widget("Button13"));
  EXPECT_EQ(Box->text(), "65535") << "an out-of-range value is not sent";
  Box->selectAll();
  QTest::keyClicks(Box, "4660");
  Click(Widget("Button13"));
  ASSERT_TRUE(TryUntil([&] { return Register(State, "20000") == 4660; }, 5000));
  Shot("page-Tab25");
  // The calibration page carries the service commands below its own controls.
  Form.Model["Tabcontrol1"].ActivePage = "TabItem9";
  Window->Refresh();
  Shot("page-TabItem9-service");
  Form.Model["Tabcontrol1"].ActivePage = "TabTest";
  Window->Refresh();
  Shot("page-TabTest");
  EXPECT_TRUE(Errors.empty());
}
