// What the window tells its user against a real torvan-sim: the status line through the scan,
// the connection and each job, a lost port, and a file that is no parameter set.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <random>

#include "gui_sim_fixture.h"

using guitest::Click;
using guitest::GuiWithSimulator;
using guitest::TryUntil;

namespace {

bool Contains(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

std::string StartPage(ui::TMainWindow& W) {
  return W.findChild<QLabel*>("startWelcome")->text().toStdString();
}

}  // namespace

TEST_F(GuiWithSimulator, StatusLineFollowsTheConnectionAndEveryJob) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  const std::string Port = Platform.Port;
  EXPECT_EQ(StatusPort(), "Desconectado");

  // Connected: where and how fast, the button disconnects, the list shows the port, and the
  // start page says what comes next.
  ASSERT_NO_FATAL_FAILURE(Connect());
  EXPECT_EQ(StatusText(), "Controlador TorvanC conectado em " + Port + ", 115200 bps");
  EXPECT_EQ(StatusPort(), Port + ", 115200 bps");
  EXPECT_EQ(Window->findChild<QPushButton*>("BUTTON1")->text(), "Desconectar");
  EXPECT_EQ(Window->findChild<QComboBox*>("PortComboBox")->currentText().toStdString(), Port);
  EXPECT_TRUE(Contains(StartPage(*Window), "Baixar parâmetros (F5)")) << StartPage(*Window);
  Shot("status-connected");

  ASSERT_NO_FATAL_FAILURE(Download());
  EXPECT_EQ(StatusText(), "Parâmetros lidos do controlador TorvanC");

  // Ctrl+S is the save button: its dialog, its file, and the line names the file.
  simtest::TTempFolder Folder;
  const std::string File = Folder / "unit.par";
  Platform.NextFile = File;
  Window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
  QTest::keyClick(Window.get(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_TRUE(std::filesystem::exists(File));
  EXPECT_EQ(StatusText(), "Parâmetros salvos em " + File);

  // Words of blocks 1 and 3 changed: the upload sends those two and says so.
  Form.Image.Parametro[2] = static_cast<std::uint16_t>(Form.Image.Parametro[2] + 1);
  Form.Image.Parametro[110] = static_cast<std::uint16_t>(Form.Image.Parametro[110] + 1);
  ASSERT_NO_FATAL_FAILURE(Upload());
  ASSERT_TRUE(TryUntil([&] { return Form.Image.oldPar == Form.Image.Parametro; }));
  EXPECT_EQ(StatusText(), "Blocos 1 e 3 enviados");
  Shot("status-after-upload");

  // Disconnected by the user.
  QTest::mouseClick(Window->findChild<QPushButton*>("BUTTON1"), Qt::LeftButton);
  EXPECT_EQ(StatusText(), "Desconectado de " + Port);
  EXPECT_EQ(StatusPort(), "Desconectado");
  EXPECT_EQ(Window->findChild<QPushButton*>("BUTTON1")->text(), "Conectar");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(GuiWithSimulator, AScanThatFindsNothingSaysSoAsItGoes) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC", "--silent"}));
  const std::string Port = Platform.Port;
  QTest::mouseClick(Window->findChild<QPushButton*>("BUTTON1"), Qt::LeftButton);
  ASSERT_TRUE(TryUntil([&] { return Form.Link.ModbusConnection1.Active(); }, 3000));
  EXPECT_EQ(StatusText(), "Procurando controlador: " + Port + ", 115200 bps…");
  EXPECT_TRUE(Contains(StartPage(*Window), "Procurando o controlador")) << StartPage(*Window);
  // The only port kept silent at 115200; the scan says so and tries the other speed.
  ASSERT_TRUE(TryUntil([&] { return Contains(StatusText(), "512000"); }));
  EXPECT_EQ(StatusText(), "Nenhum controlador respondeu a 115200 bps. Procurando controlador: " +
                              Port + ", 512000 bps…");
  EXPECT_EQ(StatusPort(), "Desconectado");
  Shot("status-scan-silent");
}

TEST_F(GuiWithSimulator, APortLostInTheMiddleOfADownloadIsNamedAndLeavesNoProgress) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC", "--pace"}));
  const std::string Port = Platform.Port;
  ASSERT_NO_FATAL_FAILURE(Connect());
  Click(Widget("Image1"));
  ASSERT_TRUE(TryUntil([&] { return Widget("barra")->width() > 0; }));
  Sim.reset();  // the cable is pulled
  ASSERT_TRUE(TryUntil([&] { return !Form.Link.ModbusConnection1.Active(); }, 5000));
  QTest::qWait(50);
  EXPECT_EQ(StatusText(), "Conexão perdida: " + Port);
  EXPECT_EQ(StatusPort(), "Desconectado");
  EXPECT_EQ(Widget("barra")->width(), 0) << "no sliver of the cut download";
  EXPECT_EQ(Form.Model["Tabcontrol1"].ActivePage, "TabItem10");
  EXPECT_TRUE(Contains(StartPage(*Window), "foi perdida")) << StartPage(*Window);
  EXPECT_EQ(Window->findChild<QPushButton*>("BUTTON1")->text(), "Conectar");
  EXPECT_TRUE(Errors.empty()) << "no dialog for a lost port";
  Shot("status-port-lost");
}

TEST_F(GuiWithSimulator, ABinaryFileIsRefusedOnceAndTheImageStaysAsItWas) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(Download());
  simtest::TTempFolder Folder;
  const std::string File = Folder / "firmware.bin";
  {
    std::mt19937 Gen(19);
    std::ofstream Out(File, std::ios::binary);
    for (int I = 0; I < 8192; ++I) Out.put(static_cast<char>(Gen()));
  }
  const auto Words = Form.Image.Parametro;
  const auto Hold = Form.Image.Hold;
  const auto Upper = Form.Image.maxVal;
  Platform.NextFile = File;
  Click(Widget("abrir"));
  const std::string Refusal = File +
                              " não é um arquivo de parâmetros: nenhuma palavra par1..par139 em "
                              "[Parametros]";
  EXPECT_EQ(Platform.Messages, std::vector<std::string>{Refusal});
  EXPECT_EQ(StatusText(), Refusal);
  EXPECT_EQ(Form.Image.Parametro, Words);
  EXPECT_EQ(Form.Image.Hold, Hold);
  EXPECT_EQ(Form.Image.maxVal, Upper);
  EXPECT_EQ(Form.Ident.moduloAberto, Form.Ident.moduloConectado);
  // Nothing differs from the controller, so nothing is offered for upload.
  Form.WriteCycle.Timer3Timer();
  Window->Refresh();
  EXPECT_FALSE(Widget("Image2")->isEnabled());
  EXPECT_TRUE(Errors.empty());
}
