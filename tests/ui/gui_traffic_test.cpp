// The traffic monitor and the link's warning mark in the window, against a real torvan-sim
// that garbles every third reply (the window sends each request once, so a garbled reply
// shows as an invalid frame), and against frames of any bytes fed to the recorder.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "diagnostics/trace_text.h"
#include "gui_sim_fixture.h"
#include "ui/traffic_model.h"
#include "ui/traffic_window.h"

using guitest::TryUntil;

namespace {

std::vector<std::string> Lines(const std::string& Path) {
  std::ifstream File(Path);
  std::vector<std::string> Result;
  for (std::string Line; std::getline(File, Line);) Result.push_back(Line);
  return Result;
}

class GuiTraffic : public guitest::GuiWithSimulator {
 protected:
  template <typename T = QWidget>
  T* Find(const char* Name) {
    return Window->findChild<T*>(Name);
  }
  QLabel* Mark() { return Find<QLabel>("linkWarning"); }
  ui::TTrafficWindow* Monitor() { return Find<ui::TTrafficWindow>("trafficWindow"); }
  QTableView* Table() { return Monitor()->findChild<QTableView*>("trafficTable"); }
  int Rows() { return Table()->model()->rowCount(); }
  QString Cell(int Row, int Column, int Role = Qt::DisplayRole) {
    return Table()->model()->index(Row, Column).data(Role).toString();
  }
  std::string Counter(const char* Key) {
    return Monitor()->findChild<QLabel*>(QString("traffic_") + Key)->text().toStdString();
  }
  std::string State() {
    return Monitor()->findChild<QLabel*>("trafficState")->text().toStdString();
  }
  void Press(const char* Name) {
    auto* B = Monitor()->findChild<QAbstractButton*>(Name);
    ASSERT_NE(B, nullptr) << Name;
    QTest::mouseClick(B, Qt::LeftButton);
  }
  void OpenMonitor() {
    QTest::mouseClick(Find<QToolButton>("trafficButton"), Qt::LeftButton);
    ASSERT_NE(Monitor(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Monitor()));
  }
  // Frames of any bytes and any length, as noise on the line would bring them.
  void Feed(int Count, std::mt19937& Random) {
    for (int I = 0; I < Count; ++I) {
      modbus::TFrameData Bytes(Random() % 600);
      for (auto& B : Bytes) B = static_cast<std::uint8_t>(Random());
      const auto Now = std::chrono::steady_clock::now();
      if (I % 3 == 0) {
        Form.Traffic.FrameSent(Bytes, Now, std::chrono::system_clock::now());
      } else {
        Form.Traffic.FrameReceived(Bytes, Now, std::chrono::system_clock::now());
      }
    }
  }
  void ShotMonitor(const QString& Name) {
    for (int Pass = 0; Pass < 4; ++Pass)
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QDir().mkpath("screenshots");
    EXPECT_TRUE(Monitor()->grab().save("screenshots/" + Name + ".png"));
  }
  void ShotFoot(const QString& Name) {
    for (int Pass = 0; Pass < 4; ++Pass)
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QDir().mkpath("screenshots");
    const int Height = 48;
    EXPECT_TRUE(Window->grab(QRect(0, Window->height() - Height, Window->width(), Height))
                    .save("screenshots/" + Name + ".png"));
  }
};

TEST_F(GuiTraffic, GarbledRepliesShowInTheMonitorTheWarningAndTheSavedFile) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC", "--garble", "3"}));
  EXPECT_EQ(Window->size(), QSize(1060, 705));
  EXPECT_TRUE(Mark()->isHidden());
  ASSERT_NO_FATAL_FAILURE(Connect());
  // The download stops at the first garbled reply, as the chains always have.
  guitest::Click(Widget("Image1"));
  ASSERT_TRUE(TryUntil([&] { return Form.Traffic.Counters().InvalidFrames > 0; }));

  // The mark beside the port, with what went wrong in its tool tip.
  ASSERT_TRUE(TryUntil([&] { return Mark()->isVisible(); }, 3000));
  const std::string Tip = Mark()->toolTip().toStdString();
  EXPECT_EQ(Tip.rfind("No último minuto: ", 0), 0u) << Tip;
  EXPECT_NE(Tip.find(Form.Traffic.Counters().InvalidFrames == 1 ? "1 quadro inválido"
                                                                : "quadros inválidos"),
            std::string::npos)
      << Tip;
  ShotFoot("traffic-warning-foot");
  Shot("traffic-warning-window");

  ASSERT_NO_FATAL_FAILURE(OpenMonitor());
  EXPECT_TRUE(Find<QToolButton>("trafficButton")->isChecked());
  ASSERT_TRUE(TryUntil([&] { return Rows() == int(Form.Traffic.Frames().Size()); }, 3000));
  ASSERT_GT(Rows(), 2);
  auto* Model = Table()->model();
  const QStringList Headers{"Hora", "Sentido", "Função", "Resultado", "Bytes"};
  for (int C = 0; C < Model->columnCount(); ++C) {
    EXPECT_EQ(Model->headerData(C, Qt::Horizontal).toString(), Headers[C]);
  }
  // The garbled reply and the query it answered, as they crossed the line.
  int Garbled = -1;
  for (int R = 0; R < Rows(); ++R) {
    if (Cell(R, ui::TTrafficModel::ColOutcome) == "quadro inválido") Garbled = R;
  }
  ASSERT_GT(Garbled, 0);
  EXPECT_EQ(Cell(Garbled, ui::TTrafficModel::ColDirection), "RX");
  EXPECT_EQ(Cell(Garbled - 1, ui::TTrafficModel::ColDirection), "TX");
  EXPECT_EQ(Cell(Garbled - 1, ui::TTrafficModel::ColOutcome), "resposta inválida");
  EXPECT_TRUE(Cell(Garbled - 1, ui::TTrafficModel::ColFunction).startsWith("03 ler registradores "))
      << Cell(Garbled - 1, ui::TTrafficModel::ColFunction).toStdString();
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d$")
                  .match(Cell(Garbled, ui::TTrafficModel::ColTime))
                  .hasMatch());
  EXPECT_TRUE(Cell(Garbled, ui::TTrafficModel::ColBytes).startsWith("01 03 "));
  const auto Counts = Form.Traffic.Counters();
  EXPECT_EQ(Counter("invalidFrames"), std::to_string(Counts.InvalidFrames));
  EXPECT_EQ(Counter("requests"), std::to_string(Counts.Requests));
  EXPECT_EQ(Counter("normalReplies"), std::to_string(Counts.NormalReplies));
  EXPECT_NE(Counter("roundTrip").find(" ms, mediana "), std::string::npos) << Counter("roundTrip");
  EXPECT_EQ(State(), std::to_string(Rows()) + " quadros");
  ShotMonitor("traffic-monitor");

  // Paused, the table and counters stay as they were while the link goes on.
  Press("trafficPause");
  EXPECT_TRUE(Monitor()->Paused());
  EXPECT_EQ(Monitor()->findChild<QPushButton*>("trafficPause")->text(), "Continuar");
  const int Shown = Rows();
  const std::string Invalid = Counter("invalidFrames");
  std::mt19937 Random(3);
  Feed(20, Random);
  Monitor()->Update();
  EXPECT_EQ(Rows(), Shown);
  EXPECT_EQ(Counter("invalidFrames"), Invalid);
  EXPECT_EQ(State(), "Pausado — " + std::to_string(Shown) + " quadros");

  // "Salvar…" writes what is shown: a trace line a frame, then the counters of that moment.
  simtest::TTempFolder Folder;
  Platform.NextFile = Folder / "trafego.txt";
  Press("trafficSave");
  const auto Saved = Lines(Folder / "trafego.txt");
  ASSERT_GT(Saved.size(), std::size_t(Shown) + 8);
  for (int R = 0; R < Shown; ++R) {
    EXPECT_EQ(Saved[R].substr(0, 12), Cell(R, ui::TTrafficModel::ColTime).toStdString());
  }
  EXPECT_NE(Saved[Garbled].find(" RX "), std::string::npos) << Saved[Garbled];
  EXPECT_NE(Saved[Garbled].find("invalid frame"), std::string::npos) << Saved[Garbled];
  EXPECT_EQ(Saved[Shown], "");
  EXPECT_EQ(Saved[Shown + 1], "requests: " + Counter("requests"));
  EXPECT_NE(std::find(Saved.begin(), Saved.end(), "invalid frames: " + Invalid), Saved.end());
  EXPECT_TRUE(Platform.Messages.empty());

  // A file that cannot be written is named with the cause in Portuguese, and nothing else
  // happens; a name typed without the extension gets it.
  std::filesystem::create_directory(Folder / "pasta");
  Platform.NextFile = Folder / "pasta";
  Press("trafficSave");
  ASSERT_EQ(Platform.Messages.size(), 1u);
  EXPECT_EQ(Platform.Messages[0], "Não foi possível gravar " + Folder / "pasta" +
                                      ": é uma pasta, não um arquivo. Nada foi gravado.");
  EXPECT_FALSE(std::filesystem::exists(Folder / "pasta.txt"));
  Platform.NextFile = Folder / "sem-extensao";
  Press("trafficSave");
  EXPECT_TRUE(std::filesystem::exists(Folder / "sem-extensao.txt"));
  EXPECT_EQ(Platform.Messages.size(), 1u);

  // "Limpar" empties the table and the recorder's frames; the counters stay.
  Press("trafficClear");
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(Form.Traffic.Frames().Size(), 0u);
  EXPECT_EQ(Counter("invalidFrames"), Invalid);
  EXPECT_GT(Form.Traffic.Counters().InvalidFrames, 0u);

  // Going on, the new frames come in.
  Press("trafficPause");
  EXPECT_FALSE(Monitor()->Paused());
  EXPECT_EQ(Monitor()->findChild<QPushButton*>("trafficPause")->text(), "Pausar");
  Feed(5, Random);
  ASSERT_TRUE(TryUntil([&] { return Rows() == 5; }, 3000));
  EXPECT_GT(std::stoull(Counter("invalidFrames")), std::stoull(Invalid));

  // Closing the monitor lets the button go; the button opens it again.
  Monitor()->close();
  EXPECT_FALSE(Find<QToolButton>("trafficButton")->isChecked());
  QTest::mouseClick(Find<QToolButton>("trafficButton"), Qt::LeftButton);
  EXPECT_TRUE(Monitor()->isVisible());
  // It goes with the main window.
  Window->close();
  EXPECT_FALSE(Monitor()->isVisible());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

TEST_F(GuiTraffic, AnyBytesShowAndTheTableFollowsTheNewestUnlessScrolledUp) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  ASSERT_NO_FATAL_FAILURE(OpenMonitor());
  std::mt19937 Random(5);
  Feed(1200, Random);
  Monitor()->Update();
  ASSERT_EQ(Rows(), 1000);
  // Every cell of every row, whatever the bytes.
  for (int R = 0; R < Rows(); ++R) {
    for (int C = 0; C < ui::TTrafficModel::ColumnCount; ++C) {
      for (int Role : {Qt::DisplayRole, Qt::ToolTipRole, Qt::FontRole, Qt::ForegroundRole,
                       Qt::BackgroundRole}) {
        Table()->model()->index(R, C).data(Role);
      }
    }
    ASSERT_FALSE(Cell(R, ui::TTrafficModel::ColFunction).isEmpty()) << R;
  }
  const QScrollBar* Bar = Table()->verticalScrollBar();
  EXPECT_EQ(Bar->value(), Bar->maximum());
  EXPECT_EQ(Table()->rowAt(Table()->viewport()->height() - 2), 999);
  ShotMonitor("traffic-monitor-noise");

  // Scrolled up to read: new frames push old ones out, the rows read stay in view.
  Table()->verticalScrollBar()->setValue(500);
  const std::string Read =
      Cell(Table()->rowAt(1), ui::TTrafficModel::ColBytes, Qt::ToolTipRole).toStdString();
  Feed(10, Random);
  Monitor()->Update();
  EXPECT_EQ(Rows(), 1000);
  EXPECT_EQ(Bar->value(), 490);
  EXPECT_EQ(Cell(Table()->rowAt(1), ui::TTrafficModel::ColBytes, Qt::ToolTipRole).toStdString(),
            Read);

  // Back at the bottom, it follows again.
  Table()->scrollToBottom();
  Feed(10, Random);
  Monitor()->Update();
  EXPECT_EQ(Bar->value(), Bar->maximum());

  // The noise put up the warning; opening the link starts its counts over and takes it down.
  ASSERT_TRUE(TryUntil([&] { return Mark()->isVisible(); }, 3000));
  EXPECT_NE(Mark()->toolTip().toStdString().find("quadros inválidos"), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(Connect());
  EXPECT_TRUE(Mark()->isHidden());
  ASSERT_TRUE(
      TryUntil([&] { return Rows() > 0 && Rows() == int(Form.Traffic.Frames().Size()); }, 3000));
  EXPECT_EQ(Counter("invalidFrames"), "0");
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}

}  // namespace
