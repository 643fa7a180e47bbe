// The calibration page through the real widgets on Qt's offscreen platform, against a
// simulated controller and a simulated reference meter: one voltage step, and a picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "factory/meter_calibration.h"
#include "gui_sim_fixture.h"

namespace {

using factory::TMeterCalibration;

using guitest::TryUntil;

// The controller behind the first port, the reference meter behind the second.
class GuiCalibration : public guitest::GuiWithSimulator {
 protected:
  // The meter starts first because its port has to be known before the platform can list it, and
  // the list is set before the window comes up in Start.
  void StartWithMeter(const std::vector<std::string>& MeterArgs) {
    Meter.emplace(MeterArgs);
    Platform.OtherPorts = {Meter->Port()};
    ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC", "--state", State}));
  }

  template <typename T = QWidget>
  T* Find(const char* Name) {
    return Window->findChild<T*>(Name);
  }
  // A failed ASSERT leaves only this helper, not the test, which is why callers wrap it in
  // ASSERT_NO_FATAL_FAILURE.
  void Click(const char* Name, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    QWidget* W = Find(Name);
    ASSERT_NE(W, nullptr) << Name;
    QTest::mouseClick(W, Qt::LeftButton, Keys, W->rect().center());
  }
  // Connect, download (the open button comes with the parameters), Ctrl+Alt on the open
  // button, the meter's port from the list, and "Conectar".
  void OpenPageAndConnectMeter() {
    ASSERT_NO_FATAL_FAILURE(Click("BUTTON1"));
    ASSERT_TRUE(TryUntil([&] { return Find("Image1")->isEnabled(); }));
    ASSERT_NO_FATAL_FAILURE(Click("Image1"));
    ASSERT_TRUE(TryUntil([&] { return Find("abrir")->isVisible(); }, 30000));
    ASSERT_NO_FATAL_FAILURE(Click("abrir", Qt::ControlModifier | Qt::AltModifier));
    auto* Pages = Find<QStackedWidget>("Tabcontrol1");
    ASSERT_TRUE(TryUntil([&] { return Pages->currentWidget()->objectName() == "TabItem9"; }, 2000));
    auto* Ports = Find<QComboBox>("PortaQx");
    // Two entries: the controller's port and the meter's. Nothing is selected at first, so the
    // first Down lands on entry 0 and the second on entry 1, the meter.
    ASSERT_EQ(Ports->count(), 2);
    Ports->setFocus();
    QTest::keyClick(Ports, Qt::Key_Down);
    ASSERT_EQ(Ports->currentIndex(), 0);
    QTest::keyClick(Ports, Qt::Key_Down);
    ASSERT_EQ(Ports->currentText().toStdString(), Meter->Port());
    // Choosing the entry must already have set the port of the connection, before the connect
    // button is pressed.
    ASSERT_EQ(Form.Meter.ModbusConnection3.Port(), Meter->Port());
    ASSERT_NO_FATAL_FAILURE(Click("Button7"));
  }
  std::uint32_t Fill(const char* Lamp) { return Form.Model[Lamp].Fill; }
  // Reads the registers from the controller simulator's state file, keyed by register number as
  // text ("6001"). Call it only after a write has reached the controller, because the file does
  // not exist before that.
  std::map<std::string, int> Registers() {
    return nlohmann::json::parse(simtest::ReadFile(State))
        .at("registers")
        .get<std::map<std::string, int>>();
  }

  // Folder has to stay declared before State, whose initializer uses it.
  simtest::TTempFolder Folder;
  const std::string State = Folder / "state.json";
  std::optional<simtest::TSimRun> Meter;
};

}  // namespace

TEST_F(GuiCalibration, OneVoltageStepThroughThePage) {
  ASSERT_NO_FATAL_FAILURE(StartWithMeter({"--meter", "--meter-float", "16=220.0", "--meter-float",
                                          "18=220.25", "--meter-float", "20=220.75"}));
  ASSERT_NO_FATAL_FAILURE(OpenPageAndConnectMeter());
  ASSERT_TRUE(TryUntil([&] { return Fill("ledQx") == TMeterCalibration::Green; }, 3000));
  EXPECT_EQ(Find<QPushButton>("Button7")->text(), "Desconectar");
  EXPECT_FALSE(Find("PortaQx")->isEnabled());

  // "Calibrar Tensão": the meter's three voltages in tenths, confirmed by the controller.
  EXPECT_EQ(Find<QPushButton>("Button8")->text(), QString::fromUtf8("Calibrar Tensão"));
  ASSERT_NO_FATAL_FAILURE(Click("Button8"));
  ASSERT_TRUE(TryUntil([&] { return Fill("ledV") == TMeterCalibration::Green; }, 3000));
  // Volts times ten, rounded to a whole number with ties going to the even one: 220.0 gives 2200,
  // 220.25 gives 2202.5 and so 2202, 220.75 gives 2207.5 and so 2208. Plain truncation would show
  // 2207 in the third label, and rounding halves up 2203 in the second.
  EXPECT_EQ(Find<QLabel>("vv1")->text(), "2200");
  EXPECT_EQ(Find<QLabel>("Vv2")->text(), "2202");
  EXPECT_EQ(Find<QLabel>("Vv3")->text(), "2208");
  // The controller must hold the same numbers the page shows. Reading the file is sound here
  // because the green lamp was waited for first.
  const auto Held = Registers();
  EXPECT_EQ(Held.at("6001"), 2200);
  EXPECT_EQ(Held.at("6002"), 2202);
  EXPECT_EQ(Held.at("6003"), 2208);
  // Only the voltage step ran, so the lamp of the other step must not have changed.
  EXPECT_EQ(Fill("ledA"), TMeterCalibration::Grey);
  // Content that needs more room would make the window grow; the exact size catches that.
  EXPECT_EQ(Window->size(), QSize(1060, 705));
  // The message after << is evaluated only when the check fails, so front() is not called on an
  // empty list.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  Shot("page-calibration");
}

TEST_F(GuiCalibration, ASilentMeterLeavesTheLinkOpenAndTheButtonSaysSo) {
  ASSERT_NO_FATAL_FAILURE(StartWithMeter({"--meter", "--silent"}));
  ASSERT_NO_FATAL_FAILURE(OpenPageAndConnectMeter());
  // The meter process runs and its port opens, but no answer comes. The lamp turns red while the
  // connection stays active, so the button still offers to disconnect.
  ASSERT_TRUE(TryUntil([&] { return Fill("ledQx") == TMeterCalibration::Red; }, 3000));
  EXPECT_TRUE(Form.Meter.ModbusConnection3.Active());
  EXPECT_EQ(Find<QPushButton>("Button7")->text(), "Desconectar");
  // Unlike after a good connection, the port list stays usable, so another port can be picked.
  EXPECT_TRUE(Find("PortaQx")->isEnabled());
  EXPECT_FALSE(Find<QLabel>("avisoQx")->text().isEmpty());
  Shot("page-calibration-silent-meter");
  // A step on the silent link writes nothing; the lamp stays grey.
  ASSERT_NO_FATAL_FAILURE(Click("Button9"));
  // Wait until the attempt is over; checked right after the click, the grey lamp and the absent
  // file would prove nothing.
  ASSERT_TRUE(TryUntil([&] { return !Form.Calibration.MeterWaiting(); }, 3000));
  EXPECT_EQ(Fill("ledA"), TMeterCalibration::Grey);
  EXPECT_FALSE(std::filesystem::exists(State)) << "the controller was written nothing";
  // The same button now closes the link, since its caption was "Desconectar".
  ASSERT_NO_FATAL_FAILURE(Click("Button7"));
  EXPECT_FALSE(Form.Meter.ModbusConnection3.Active());
  EXPECT_EQ(Find<QPushButton>("Button7")->text(), "Conectar");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}
