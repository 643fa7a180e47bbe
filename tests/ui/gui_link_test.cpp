// The start page's link choices against a real torvan-sim: a gateway's address typed in,
// connected to and downloaded through; a typed address that is malformed or refused; the
// tries per request on a line that loses a reply; and the port list's long paths.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <string>

#include "gui_sim_fixture.h"
#include "support/closed_port.h"
#include "ui/port_combo_box.h"

using guitest::Click;
using guitest::GuiWithSimulator;
using guitest::TryUntil;

namespace {

bool Starts(const std::string& Text, const std::string& Head) {
  return Text.rfind(Head, 0) == 0;
}

class GuiLink : public GuiWithSimulator {
 protected:
  // Types Address ("host:porta") of the kind shown as Kind, and presses the row's button.
  void ConnectTo(const QString& Kind, const std::string& Address) {
    auto* Kinds = Window->findChild<QComboBox*>("tipoRede");
    ASSERT_NE(Kinds, nullptr);
    Kinds->setCurrentIndex(Kinds->findText(Kind));
    emit Kinds->activated(Kinds->currentIndex());  // as a choice with the mouse tells it
    auto* Field = Window->findChild<QLineEdit*>("enderecoRede");
    Field->clear();
    QTest::keyClicks(Field, QString::fromStdString(Address));
    QTest::mouseClick(Window->findChild<QPushButton*>("conectarRede"), Qt::LeftButton);
  }
  QComboBox* Ports() { return Window->findChild<QComboBox*>("PortComboBox"); }
};

// "tcp://127.0.0.1:40123" -> "127.0.0.1:40123".
std::string HostPort(const std::string& Address) {
  return Address.substr(Address.find("//") + 2);
}

class GuiGateway : public GuiLink, public testing::WithParamInterface<const char*> {};

}  // namespace

// The window reaches the simulator through the gateway typed on the start page, names it on
// the status line and in the port list, and downloads through it.
TEST_P(GuiGateway, ATypedAddressConnectsAndDownloads) {
  const bool Tcp = std::string(GetParam()) == "--tcp";
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC", GetParam(), "0"}));
  const std::string Address = Sim->Port();
  Platform.Port = "/nonexistent/ttyUSB9";  // the machine's own port: never opened
  ConnectTo(Tcp ? "Modbus TCP" : "RTU sobre TCP", HostPort(Address));
  Shot(Tcp ? "gateway-typed" : "gateway-typed-rtu");
  ASSERT_TRUE(TryUntil([&] { return Widget("Image1")->isEnabled(); }));
  EXPECT_EQ(StatusText(), "Controlador TorvanC conectado em " + Address);
  EXPECT_EQ(StatusPort(), Address);
  EXPECT_EQ(Ports()->currentText().toStdString(), Address);
  EXPECT_EQ(Ports()->count(), 2) << "the address joined the machine's port";
  ASSERT_NO_FATAL_FAILURE(Download());
  EXPECT_EQ(StatusText(), "Parâmetros lidos do controlador TorvanC");
  EXPECT_TRUE(Errors.empty());
  Shot(Tcp ? "gateway-connected" : "gateway-connected-rtu");
}

INSTANTIATE_TEST_SUITE_P(Kinds, GuiGateway, testing::Values("--tcp", "--rtu-tcp"),
                         [](const auto& Info) {
                           return std::string(Info.param) == "--tcp" ? "ModbusTcp" : "RtuOverTcp";
                         });

// A malformed address is told on the status line and nothing else happens; one nobody
// listens on is named for that, in Portuguese.
TEST_F(GuiLink, AMalformedOrRefusedAddressIsTold) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  const int Before = Ports()->count();
  ConnectTo("Modbus TCP", "192.168.0.10:porta");
  EXPECT_TRUE(Starts(StatusText(),
                     "Endereço de rede inválido: \"192.168.0.10:porta\". Escreva "
                     "host:porta"))
      << StatusText();
  EXPECT_FALSE(Form.Timers.Timer1.Enabled());
  EXPECT_FALSE(Form.Link.ModbusConnection1.Active());
  EXPECT_EQ(Ports()->count(), Before);
  Shot("gateway-malformed");

  const std::string Closed = testsupport::ClosedTcpPort();
  ConnectTo("RTU sobre TCP", "127.0.0.1:" + Closed);
  ASSERT_TRUE(TryUntil([&] { return !Form.Timers.Timer1.Enabled(); }));
  EXPECT_EQ(StatusText(),
            "Nenhum controlador encontrado: não foi possível conectar a "
            "rtu+tcp://127.0.0.1:" +
                Closed + " (conexão recusada: nada escuta nessa porta)");
  EXPECT_EQ(StatusPort(), "Desconectado");
  EXPECT_TRUE(Errors.empty());
}

// On a line that garbles a reply, the window's download fails with one try per request and
// succeeds with two; the choice stays for the rest of the run.
TEST_F(GuiLink, TentativasLetADownloadOverALossyLineSucceed) {
  // Reply 30 is spoiled, in the middle of the first download (a download is some 50 reads);
  // reply 60, in the middle of the second, is the only one that one loses.
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC", "--garble", "30"}));
  auto* Tries = Window->findChild<QSpinBox*>("tentativas");
  ASSERT_NE(Tries, nullptr);
  EXPECT_EQ(Tries->value(), 1);
  EXPECT_EQ(Tries->maximum(), 5);
  ASSERT_NO_FATAL_FAILURE(Connect());
  Click(Widget("Image1"));
  ASSERT_TRUE(TryUntil([&] { return Starts(StatusText(), "Resposta inválida"); }, 30000))
      << StatusText();
  EXPECT_EQ(Form.ReadCycle.Cycles, 0);

  Tries->setValue(2);
  EXPECT_EQ(StatusText(), "Tentativas por pedido: 2");
  EXPECT_EQ(Form.Link.ModbusConnection1.MaxRetries(), 2u);
  // Reconnected, it still holds.
  QTest::mouseClick(Window->findChild<QPushButton*>("BUTTON1"), Qt::LeftButton);
  ASSERT_TRUE(TryUntil([&] { return !Form.Link.ModbusConnection1.Active(); }));
  ASSERT_NO_FATAL_FAILURE(Connect());
  ASSERT_NO_FATAL_FAILURE(Download());
  EXPECT_EQ(StatusText(), "Parâmetros lidos do controlador TorvanC");
  EXPECT_EQ(Tries->value(), 2);
  EXPECT_TRUE(Errors.empty());
}

// A long path is the list's choice once connected, its middle left out in the box and the
// whole of it in the tool tip; while the scan walks the list, the list shows the port tried.
// Before a scan the box says how many ports Conectar will try (the technician sees the adapter
// was found), its tip naming them; once connected it shows the port in use.
TEST_F(GuiLink, WithNoPortInUseTheListSaysHowManyTheScanTries) {
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC"}));
  Platform.OtherPorts = {"/nonexistent/ttyUSB9"};
  Form.Loop.Guarded([&] { Form.Link.RefreshPorts(); });
  Window->Refresh();
  auto* Box = dynamic_cast<ui::TPortComboBox*>(Ports());
  ASSERT_NE(Box, nullptr);
  ASSERT_TRUE(TryUntil([&] { return Box->count() == 2; }));
  EXPECT_EQ(Box->currentIndex(), -1);
  EXPECT_EQ(Box->Shown(400), "2 portas");
  QHelpEvent Tip(QEvent::ToolTip, Box->rect().center(), Box->mapToGlobal(Box->rect().center()));
  QApplication::sendEvent(Box, &Tip);
  EXPECT_NE(Box->toolTip().indexOf("/nonexistent/ttyUSB9"), -1) << Box->toolTip().toStdString();
  ASSERT_NO_FATAL_FAILURE(Connect());
  EXPECT_EQ(Box->Shown(400).toStdString(), Platform.Port);
}

TEST_F(GuiLink, ThePortListShowsThePortInUseWhole) {
  simtest::TTempFolder Folder;
  const std::string Long = Folder / "bancada-de-ensaio-numero-tres-controlador-torvan-c-tty";
  ASSERT_NO_FATAL_FAILURE(Start({"--model", "TorvanC", "--link", Long}));
  Platform.Port = "/nonexistent/ttyUSB9";
  Platform.OtherPorts = {Long};
  ASSERT_NO_FATAL_FAILURE(Connect());
  EXPECT_EQ(Ports()->currentIndex(), 1);
  EXPECT_EQ(Ports()->currentText().toStdString(), Long);
  QHelpEvent Tip(QEvent::ToolTip, Ports()->rect().center(),
                 Ports()->mapToGlobal(Ports()->rect().center()));
  QApplication::sendEvent(Ports(), &Tip);
  EXPECT_EQ(Ports()->toolTip().toStdString(), Long);
  EXPECT_LT(Ports()->width(),
            Ports()->fontMetrics().horizontalAdvance(QString::fromStdString(Long)))
      << "the box gives way to the path";
  Shot("port-list-long-path");
}
