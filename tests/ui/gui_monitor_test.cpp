// The window's live panel, logs and firmware page against a real torvan-sim, on Qt's
// offscreen platform: widgets found by object name, every dialog answered in advance.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "gui_sim_fixture.h"
#include "monitor/measurements.h"
#include "ui/gauge_widgets.h"

using guitest::Click;
using guitest::TryUntil;

namespace {

// Tenths of a status word as the panel writes them, worked out here on their own.
QString Tenths(std::uint16_t V, const char* Unit = "") {
  return QString("%1,%2%3").arg(V / 10).arg(V % 10).arg(Unit);
}

class GuiMonitor : public guitest::GuiWithSimulator {
 protected:
  template <typename T = QWidget>
  T* Find(const char* Name) {
    return Window->findChild<T*>(Name);
  }
  QString Text(const char* Name) { return Find<QLabel>(Name)->text(); }
  void ConnectAndDownload() {
    QTest::mouseClick(Find<QPushButton>("BUTTON1"), Qt::LeftButton);
    ASSERT_TRUE(TryUntil([&] { return Find("Image1")->isEnabled(); }));
    Click(Find("Image1"));
    ASSERT_TRUE(TryUntil([&] { return Form.ReadCycle.Cycles > 0; }, 30000));
    ASSERT_TRUE(TryUntil([&] { return Find("TreeView1")->isVisible(); }));
  }
  QString MainPage() { return Find<QStackedWidget>("Tabcontrol1")->currentWidget()->objectName(); }
  QString EditorPage() {
    return Find<QStackedWidget>("tabcontrol2")->currentWidget()->objectName();
  }
  void OpenItem(const char* Item) {
    auto* Tree = Find<QTreeWidget>("TreeView1");
    QTreeWidgetItem* Found = nullptr;
    for (auto* I : Tree->findItems("", Qt::MatchContains | Qt::MatchRecursive)) {
      if (I->data(0, Qt::UserRole).toString() == Item) Found = I;
    }
    ASSERT_NE(Found, nullptr) << Item;
    for (auto* P = Found->parent(); P; P = P->parent()) P->setExpanded(true);
    Tree->scrollToItem(Found);
    QTest::mouseClick(Tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                      Tree->visualItemRect(Found).center());
  }
};

struct TModelCase {
  const char* Model;
  std::vector<const char*> Shown, Hidden;  // cells and row captions
};

void PrintTo(const TModelCase& C, std::ostream* Out) {
  *Out << C.Model;
}

class StatusPanel : public GuiMonitor, public testing::WithParamInterface<TModelCase> {};

}  // namespace

// The remote-control button after a download brings the simulator's measurements onto the
// status page within two polls, with the rows of the connected model only.
TEST_P(StatusPanel, ShowsTheSimulatorsMeasurementsWithinTwoPolls) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", GetParam().Model}));
  // What the controller reports at rest, read before the suite holds the port. The engine is
  // stopped, so the generator, the hour meter and the engine sensors stand still.
  modbus::TRegValues Before;
  {
    simtest::TLink Link(Sim->Port());
    const auto R = Link.Read(14000, 72);
    ASSERT_EQ(R.Reply, modbus::srNormalReply);
    Before = R.Values;
  }
  ASSERT_NO_FATAL_FAILURE(ConnectAndDownload());

  ASSERT_TRUE(Find("Image4")->isEnabled());
  Click(Find("Image4"));
  ASSERT_TRUE(TryUntil([&] { return !Text("stGerFF1").isEmpty(); }, 5000));
  EXPECT_LE(Form.Status.Replies, 2u);
  EXPECT_EQ(MainPage(), "TabItem2");
  EXPECT_TRUE(Find("TabItem2")->isVisible());

  // Registro[k] is register 14001 + k: the block's word k + 1.
  const auto Word = [&](int K) { return Before[static_cast<std::size_t>(K + 1)]; };
  EXPECT_EQ(Text("stGerFF1"), Tenths(Word(14)));
  EXPECT_EQ(Text("stGerHz1"), Tenths(Word(17), "Hz"));
  for (const char* Name : GetParam().Shown) {
    ASSERT_NE(Find(Name), nullptr) << Name;
    EXPECT_TRUE(Find(Name)->isVisible()) << Name;
  }
  for (const char* Name : GetParam().Hidden) {
    ASSERT_NE(Find(Name), nullptr) << Name;
    EXPECT_FALSE(Find(Name)->isVisible()) << Name;
  }
  // Mains voltages wander by a few tenths between reads; the cell is the same quantity.
  if (Find("stRedeFF1")->isVisible()) {
    const double Shown = Text("stRedeFF1").replace(',', '.').toDouble();
    EXPECT_NEAR(Shown, Word(10) / 10.0, 1.5) << Text("stRedeFF1").toStdString();
  }

  // The hour meter's drums show the controller's hours and minutes.
  const std::uint32_t Minutes = ((std::uint32_t{Word(0)} << 16) | Word(1)) / 60;
  const QString Expected =
      QString("%1%2").arg(Minutes / 60, 5, 10, QChar('0')).arg(Minutes % 60, 2, 10, QChar('0'));
  ASSERT_TRUE(TryUntil([&] {
    QString Drums;
    for (const char* C : monitor::THourMeter::Names)
      Drums += Find<ui::THourColumn>(C)->ShownGlyph();
    return Drums == Expected;
  }));
  // The needles arrive at the engine's temperature and the fuel level.
  ASSERT_TRUE(TryUntil([&] {
    return Text("ntemp") == QString::number(Word(27)) &&
           Text("nlevel") == QString::number(Word(29));
  }));
  EXPECT_GT(Find<ui::TRoundGauge>("glevel")->EndAngle(), 0);
  Shot(QString("status-%1").arg(GetParam().Model));
  EXPECT_TRUE(Errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Models, StatusPanel,
    testing::Values(TModelCase{"TorvanC",
                               {"grpRede", "stRedeHz", "stRedeFN3", "stGerFN1", "stkW3", "stFP1"},
                               {}},
                    TModelCase{"TorvanB",
                               {"stRedeHz", "stRedeFF3", "stGerFF1", "stCargaA1"},
                               {"stRedeFN", "stRedeFN1", "stGerFF2", "stCargaA3", "stkW", "stFP1"}},
                    TModelCase{"TorvanF",
                               {"stGerHz1", "stGerFN2", "stFP3"},
                               {"grpRede", "stRedeHz", "stRedeHz1", "stRedeFF1", "stRedeFN3"}}),
    [](const auto& Info) { return std::string(Info.param.Model); });

// The keypad reaches the controller: MANUAL lights its lamp and offers START; START runs
// the engine, and the panel follows it.
TEST_F(GuiMonitor, KeypadPutsTheControllerInManualAndRunsTheEngine) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  ASSERT_NO_FATAL_FAILURE(ConnectAndDownload());
  Click(Find("Image4"));
  ASSERT_TRUE(TryUntil([&] { return MainPage() == "TabItem2"; }, 5000));
  EXPECT_FALSE(Find("btPt")->isEnabled()) << "START waits for MANUAL";
  EXPECT_EQ(Find<ui::TLamp>("ledMan")->Fill(), 0u);

  // Pressed, the key is hollow with its colour on the text; released, filled again, and the
  // click reaches the controller.
  auto* Manual = Find<ui::TPanelKey>("btMan");
  QTest::mousePress(Manual, Qt::LeftButton);
  EXPECT_EQ(Manual->Face().name(), "#ffffff");
  EXPECT_EQ(Manual->TextColour().name(), "#008b8b");
  QTest::mouseRelease(Manual, Qt::LeftButton);
  EXPECT_EQ(Manual->Face().name(), "#008b8b");
  EXPECT_EQ(Manual->TextColour().name(), "#ffffff");
  ASSERT_TRUE(TryUntil([&] { return Find<ui::TLamp>("ledMan")->Fill() == 0xFFFF0000; }, 5000));
  EXPECT_EQ(Find<ui::TLamp>("ledAuto")->Fill(), 0u);
  ASSERT_TRUE(TryUntil([&] { return Find("btPt")->isEnabled(); }));

  // START asks first: refused, nothing goes; confirmed, the engine runs and the line says so.
  Click(Find("btPt"));
  ASSERT_EQ(Platform.Questions, std::vector<std::string>{"Comando remoto"});
  Platform.Answer = true;
  Click(Find("btPt"));
  ASSERT_TRUE(TryUntil([&] { return Text("nrpm").toInt() > 1000; }, 15000));
  EXPECT_EQ(Form.StatusLine.Text(), "Tecla START enviada ao controlador");
  ASSERT_TRUE(TryUntil([&] { return Text("stGerFF1") != "0,0"; }, 10000));
  // The trend beside the keypad has drawn the polls, the generator coming up among them.
  ASSERT_NE(Find("trendPlot"), nullptr);
  EXPECT_TRUE(Find("trendPlot")->isVisible());
  const auto& Samples = Form.Trend.Samples();
  ASSERT_GE(Samples.size(), 3u);
  EXPECT_EQ(Samples.front().GeneratorVolts, 0);
  EXPECT_GT(Samples.back().GeneratorVolts, 1000);
  Shot("status-running");
  EXPECT_TRUE(Errors.empty());
}

// "Ver registros" lists the controller's failure log in the memo, newest first, and
// "Salvar log" writes the same listing as CSV.
TEST_F(GuiMonitor, FailureLogIsListedAndSavedAsCsv) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  std::uint32_t Newest = 0;
  int Count = 0;
  {
    simtest::TLink Link(Sim->Port());
    const auto Header = Link.Read(7102, 2);
    ASSERT_EQ(Header.Reply, modbus::srNormalReply);
    const int Pointer = Header.Values[0] >> 8;
    Count = Header.Values[0] & 0xFF;
    ASSERT_GT(Count, 0);
    const auto Record =
        Link.Read(static_cast<std::uint16_t>(7000 + (Pointer > 0 ? Pointer - 1 : Count - 1)), 2);
    ASSERT_EQ(Record.Reply, modbus::srNormalReply);
    Newest = (std::uint32_t{Record.Values[0]} << 16) | Record.Values[1];
  }
  ASSERT_NO_FATAL_FAILURE(ConnectAndDownload());
  ASSERT_NO_FATAL_FAILURE(OpenItem("logFail"));
  auto* Memo = Find<QPlainTextEdit>("memoLog");
  ASSERT_TRUE(TryUntil([&] { return Form.FailureLog.Done; }));
  EXPECT_EQ(EditorPage(), "TabLog");
  EXPECT_EQ(Text("logTitulo"), QString::fromUtf8("Log de Falhas e Avisos"));
  const QStringList Lines = Memo->toPlainText().split('\n');
  ASSERT_EQ(Lines.size(), std::min(Count, 100));
  // The newest record first, its time stamp as the controller keeps it (no time zone).
  const std::time_t Seconds = Newest;
  std::tm When{};
  gmtime_r(&Seconds, &When);
  char Stamp[40];
  std::strftime(Stamp, sizeof Stamp, "001  %d/%m/%Y %H:%M      ", &When);
  EXPECT_TRUE(Lines[0].startsWith(Stamp)) << Lines[0].toStdString();
  EXPECT_TRUE(Lines[0].contains(Newest % 60 < 32 ? "Falha:  " : "Aviso:  "));
  Shot("log-failures");

  simtest::TTempFolder Folder;
  const std::string Csv = Folder / "falhas.csv";
  Platform.NextFile = Folder / "falhas";  // typed without the extension: it is added
  QTest::mouseClick(Find<QPushButton>("salvarLog"), Qt::LeftButton);
  ASSERT_TRUE(std::filesystem::exists(Csv));
  EXPECT_EQ(Form.StatusLine.Text(), "Registro gravado em " + Csv);
  std::ifstream In(Csv);
  std::vector<std::string> Rows;
  for (std::string L; std::getline(In, L);) Rows.push_back(L);
  ASSERT_EQ(Rows.size(), static_cast<std::size_t>(Lines.size()) + 1);
  EXPECT_EQ(Rows[0], "número,data e hora,tipo,código,descrição");
  char Iso[40];
  std::strftime(Iso, sizeof Iso, "1,%Y-%m-%dT%H:%M:00,", &When);  // the record's minute
  EXPECT_EQ(Rows[1].rfind(Iso, 0), 0u) << Rows[1];
  EXPECT_NE(Rows[1].find("," + std::to_string(Newest % 60) + ",\""), std::string::npos) << Rows[1];
  EXPECT_TRUE(Errors.empty());
}

// The event log, its selection page and the clock page are reached from the tree.
TEST_F(GuiMonitor, EventLogSelectionAndClockPages) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  ASSERT_NO_FATAL_FAILURE(ConnectAndDownload());
  ASSERT_NO_FATAL_FAILURE(OpenItem("logEvents"));
  ASSERT_TRUE(TryUntil([&] { return Form.EventLog.Done; }));
  EXPECT_EQ(Text("logTitulo"), QString::fromUtf8("Log de Eventos"));
  EXPECT_TRUE(Find<QPlainTextEdit>("memoLog")->toPlainText().startsWith("001  "));
  EXPECT_TRUE(Find<QPlainTextEdit>("memoLog")->toPlainText().contains("Evento:  "));
  Shot("log-events");

  ASSERT_NO_FATAL_FAILURE(OpenItem("regEvents"));
  ASSERT_TRUE(TryUntil([&] { return EditorPage() == "TabEventos"; }));
  auto* Box = Find<QCheckBox>("Ev12");
  EXPECT_EQ(Box->text(), QString::fromUtf8("Modo alterado para ‘Manual’"));
  const bool Was = Box->isChecked();
  QTest::mouseClick(Box, Qt::LeftButton, Qt::NoModifier, QPoint(6, Box->height() / 2));
  EXPECT_EQ(Box->isChecked(), !Was);
  EXPECT_EQ(bool(Form.Image.Parametro[130] & (1u << 12)), !Was);
  // "Marcar todos" with all checked: every box whose bit it sets ticks, the reserved too.
  QTest::mouseClick(Find<QPushButton>("Button12"), Qt::LeftButton);
  EXPECT_TRUE(Find<QCheckBox>("ev0")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("Ev46")->isChecked());
  EXPECT_TRUE(Find<QCheckBox>("Ev59")->isChecked());
  EXPECT_EQ(Form.Image.Parametro[131], 0xFFFF);
  QTest::mouseClick(Find<QCheckBox>("all"), Qt::LeftButton);
  EXPECT_EQ(Find<QPushButton>("Button12")->text(), "Desmarcar todos");
  Shot("events-selection");

  ASSERT_NO_FATAL_FAILURE(OpenItem("TreeRel"));
  ASSERT_TRUE(TryUntil([&] { return EditorPage() == "TabRelogio"; }));
  EXPECT_EQ(Text("relogioPC").size(), QString("hh:mm:ss    dd/mm/yy").size());
  QTest::mouseClick(Find<QPushButton>("SpeedButton125"), Qt::LeftButton);
  EXPECT_EQ(Form.Clock.relReg.minute, Text("relogioPC").mid(3, 2).toInt());
  Shot("clock");
  EXPECT_TRUE(Errors.empty());
}

// The firmware page loads an image through the scripted dialog, the ring reaches 100% as the
// simulator's loader takes the image, and the suite finds the controller again afterwards.
TEST_F(GuiMonitor, FirmwarePageSendsAnImageAndReconnects) {
  simtest::TTempFolder Folder;
  const std::string Out = Folder / "received.bin";
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC", "--firmware-out", Out}));
  std::string Image(20 * 1024 + 77, '\0');
  for (std::size_t I = 0; I < Image.size(); ++I) Image[I] = static_cast<char>(I * 7 + I / 251);
  std::ofstream(Folder / "novo.Bin", std::ios::binary) << Image;
  ASSERT_NO_FATAL_FAILURE(ConnectAndDownload());

  Click(Find("Image5"));
  ASSERT_EQ(MainPage(), "TabItem3");
  EXPECT_EQ(Text("Label17"), "0%");
  EXPECT_FALSE(Find("SpeedButton40")->isVisible());
  EXPECT_FALSE(Find("SpeedButton38")->isEnabled());
  Shot("firmware-prepared");

  Platform.NextFile = Folder / "novo.Bin";
  QTest::mouseClick(Find<QPushButton>("SpeedButton39"), Qt::LeftButton);
  ASSERT_EQ(Platform.Filters.back(), "Arquivos binarios|*.Bin");
  ASSERT_TRUE(Find("SpeedButton40")->isVisible());
  ASSERT_TRUE(Find("SpeedButton40")->isEnabled()) << Form.Model["SpeedButton40"].Hint;
  EXPECT_TRUE(Find("imgArrowUp")->isVisible());

  Click(Find("SpeedButton40"));
  double Highest = 0;
  ASSERT_TRUE(TryUntil(
      [&] {
        const double Now = Find<ui::TRingGauge>("Arc8")->EndAngle();
        if (Highest < 180 && Now >= 180) Shot("firmware-halfway");
        Highest = std::max(Highest, Now);
        return Form.Firmware.Finished || !Errors.empty();
      },
      60000));
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(Text("Label17"), "100%");
  EXPECT_EQ(Find<ui::TRingGauge>("Arc8")->EndAngle(), 360);
  Shot("firmware-sent");
  ASSERT_TRUE(TryUntil([&] { return Form.Ident.Identifications > 1; }, 20000))
      << "the controller is found again after the restart";
  EXPECT_EQ(MainPage(), "TabItem10");
  EXPECT_TRUE(simtest::ReadFile(Out) == Image);
}

// Without a controller: what the core moves reaches the panel's own widgets. A temperature
// sensor error turns the number red, and a one-minute step rolls the drums onto the new
// minute while any other step jumps.
TEST(GuiMonitorPanel, SensorErrorInRedAndTheHourMeterRolls) {
  ui::TQtEventLoop Loop;
  guitest::TScriptedDialogs Platform;
  suite::TForm1 Form{Loop, Platform};
  Form.FormCreate();
  ui::TMainWindow Window(Form);
  Loop.OnAfterEvent = [&] { Window.Refresh(); };
  Form.Model["Tabcontrol1"].ActivePage = "TabItem2";
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  auto* Temperature = Window.findChild<QLabel*>("ntemp");

  // Words put straight into the image, then woken as a reading wakes the needles.
  Form.Image.Registro[27] = 121;
  Form.Timers.Timer8.SetEnabled(true);
  ASSERT_TRUE(TryUntil([&] { return Temperature->text() == "Erro"; }, 3000));
  const auto Colour = [&] { return Temperature->palette().color(QPalette::WindowText).name(); };
  EXPECT_EQ(Colour(), "#fe0101");
  Form.Image.Registro[27] = 90;
  Form.Timers.Timer8.SetEnabled(true);
  ASSERT_TRUE(TryUntil([&] { return Temperature->text() == "90"; }, 3000));
  EXPECT_NE(Colour(), "#fe0101");

  const auto Drums = [&] {
    QString D;
    for (const char* C : monitor::THourMeter::Names)
      D += Window.findChild<ui::THourColumn*>(C)->ShownGlyph();
    return D;
  };
  struct TStep {
    std::uint32_t Minutes;
    const char* Shown;
  };
  // 09:59 jumps there; 10:00 rolls four columns; 10:02 jumps.
  for (const TStep& S : {TStep{599, "0000959"}, TStep{600, "0001000"}, TStep{602, "0001002"}}) {
    Loop.Post([&] { Form.HourMeter.showHorim(S.Minutes); });
    ASSERT_TRUE(TryUntil([&] { return Drums() == S.Shown; }, 3000))
        << S.Minutes << ": " << Drums().toStdString();
  }
  Form.FormClose();
}
