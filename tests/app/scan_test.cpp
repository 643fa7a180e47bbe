// The connect button's scan on the virtual clock, with scripted ports behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fake_controller_device.h"
#include "loop/virtual_event_loop.h"
#include "modbus/modbus_error.h"
#include "suite/main_form.h"
#include "support/scripted_ports.h"

using namespace app;
using suite::TForm1;
using namespace std::chrono_literals;
using testsupport::TFakeControllerDevice;

namespace {

class TScriptedPlatform : public testsupport::TScriptedPorts<TPlatform> {
 public:
  std::string Cwd = "/A/B";
  std::string WorkingDirectory() override { return Cwd; }
  std::chrono::system_clock::time_point Now() override { return {}; }
};

// What sits behind each port name; a name without an entry cannot be opened.
struct TPorts {
  std::map<std::string, TFakeControllerDevice::TMode> Behind;
  std::vector<std::uint16_t> Words;
  std::vector<std::string> Opened;
  std::vector<std::uint32_t> Speeds;
};

class ScanTest : public testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TForm1>(Loop, Platform);
    Form->Link.ModbusConnection1.DeviceFactory =
        [this](const std::string& Path,
               std::string* Error) -> std::unique_ptr<modbus::TSerialDevice> {
      const std::string Name = Path.substr(Path.rfind('/') + 1);
      Ports.Opened.push_back(Name);
      auto It = Ports.Behind.find(Name);
      if (It == Ports.Behind.end()) {
        if (Error) *Error = "no such port";
        return nullptr;
      }
      Ports.Speeds.push_back(Form->Link.ModbusConnection1.CustomBaudRate());
      return std::make_unique<TFakeControllerDevice>(It->second, Ports.Words);
    };
    Form->FormCreate();
  }

  // Lets the worker hand its completion over while the virtual clock stands still.
  bool SettleUntil(const std::function<bool()>& Done) {
    for (int I = 0; I < 400 && !Done(); ++I) {
      std::this_thread::sleep_for(5ms);
      Loop.RunPending();
    }
    return Done();
  }

  loop::TVirtualEventLoop Loop;
  TScriptedPlatform Platform;
  TPorts Ports;
  std::unique_ptr<TForm1> Form;
};

}  // namespace

TEST_F(ScanTest, NoPortsStartsNothing) {
  Form->Link.BUTTON1Click();
  EXPECT_FALSE(Form->Timers.Timer1.Enabled());
  EXPECT_FALSE(Form->Link.br512) << "the speed toggle is untouched";
  Loop.Advance(2000ms);
  EXPECT_TRUE(Ports.Opened.empty());
  EXPECT_EQ(Form->StatusLine.Text(), "Nenhuma porta serial encontrada");
}

TEST_F(ScanTest, PortsThatCannotOpenAreTriedOnceThenTheNextPressUsesTheOtherSpeed) {
  Platform.Ports = {"ttyUSB0", "ttyUSB1", "ttyUSB2"};
  Form->Link.BUTTON1Click();
  EXPECT_EQ(Form->Link.ModbusConnection1.CustomBaudRate(), 115200u);
  Loop.Advance(2000ms);
  EXPECT_EQ(Ports.Opened, (std::vector<std::string>{"ttyUSB0", "ttyUSB1", "ttyUSB2"}));
  EXPECT_FALSE(Form->Timers.Timer1.Enabled());
  EXPECT_EQ(Form->ComPort1.Port, "ttyUSB2") << "the firmware port follows the last port tried";
  EXPECT_EQ(Form->StatusLine.Text(),
            "Nenhum controlador encontrado: não foi possível abrir ttyUSB0, ttyUSB1 e ttyUSB2");
  EXPECT_EQ(Form->StatusLine.State(), TStatusLine::TState::Idle);

  Form->Link.BUTTON1Click();
  EXPECT_EQ(Form->Link.ModbusConnection1.CustomBaudRate(), 512000u);
  EXPECT_EQ(Form->ComPort1.CustomBaudRate, 512000u);
}

// The start page tells the user why the scan may not open a port and what to do, from the
// moment it is refused, through the passes that follow, until the next press of the button.
TEST_F(ScanTest, APortRefusedForLackOfPermissionSaysToJoinTheGroupAndLogInAgain) {
  Platform.Ports = {"ttyUSB0", "ttyUSB1", "ttySilent"};
  Platform.Denied["ttyUSB0"] = "dialout";
  Ports.Behind["ttySilent"] = TFakeControllerDevice::Silent;
  Form->Link.BUTTON1Click();
  Loop.Advance(1000ms);
  const std::string Advice =
      "Sem permissão para abrir a porta ttyUSB0. O usuário precisa estar no grupo dialout: "
      "execute sudo usermod -aG dialout $USER em um terminal e entre de novo na sessão";
  EXPECT_EQ(Form->StatusLine.StartPage().rfind(Advice, 0), 0u) << Form->StatusLine.StartPage();
  EXPECT_EQ(Form->StatusLine.State(), TStatusLine::TState::Scanning);

  // With no port left to open (the silent one unplugged), the next pass ends the scan, and
  // the line names the cause too.
  Platform.Ports = {"ttyUSB0", "ttyUSB1"};
  Loop.Advance(2000ms);
  EXPECT_EQ(Form->StatusLine.Text(),
            "Nenhum controlador encontrado: sem permissão para abrir ttyUSB0 (o usuário "
            "precisa estar no grupo dialout)");
  EXPECT_EQ(Form->StatusLine.StartPage().rfind(Advice, 0), 0u);

  // Once the port may be opened, the next press forgets it.
  Platform.Denied.clear();
  Form->Link.BUTTON1Click();
  Loop.Advance(1000ms);
  EXPECT_EQ(Form->StatusLine.StartPage().find("Sem permissão"), std::string::npos);
}

// The list shows each adapter's stable name beside the name the scan opens.
TEST_F(ScanTest, ThePortListNamesAdaptersByTheirStableNames) {
  Platform.Ports = {"ttyS0", "ttyUSB0", "/tmp/torvan0"};
  Platform.Stable["ttyUSB0"] = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0";
  Form->Link.RefreshPorts();
  const auto& Combo = Form->Model["PortComboBox"];
  EXPECT_EQ(Combo.Items, Platform.Ports);
  EXPECT_EQ(Combo.ItemTexts, (std::vector<std::string>{
                                 "ttyS0", "ttyUSB0 — usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0",
                                 "/tmp/torvan0"}));
  Platform.Stable.clear();
  Form->Link.RefreshPorts();
  EXPECT_TRUE(Combo.ItemTexts.empty()) << "no stable names: the items are the texts";
}

// Plugging an adapter in or pulling it out changes the list while the window is idle or
// connected; a scan under way keeps the list it walks by index, and takes a fresh one at its
// next pass.
TEST_F(ScanTest, ThePortListFollowsTheMachineExceptUnderAScan) {
  auto& Combo = Form->Model["PortComboBox"];
  Platform.Ports = {"ttyNone"};
  Form->Link.RefreshPorts();
  EXPECT_EQ(Combo.Items, (std::vector<std::string>{"ttyNone"}));

  Platform.Ports = {"ttyA", "ttyB"};
  for (const auto& P : Platform.Ports) Ports.Behind[P] = TFakeControllerDevice::Silent;
  Form->Link.BUTTON1Click();
  Loop.Advance(200ms);  // ttyA open and probed
  Platform.Ports = {"ttyUSB3", "ttyA", "ttyB"};
  Form->Link.RefreshPorts();
  EXPECT_EQ(Combo.Items, (std::vector<std::string>{"ttyA", "ttyB"}));
  Loop.Advance(2000ms);
  EXPECT_EQ(Combo.Items, (std::vector<std::string>{"ttyUSB3", "ttyA", "ttyB"}))
      << "the next pass took the list as it is";

  // A controller plugged in is found by the pass after; connected, an adapter plugged in
  // before it moves it down the list, and the list still shows the port it is on.
  Platform.Ports = {"ttyCtl"};
  Ports.Behind["ttyCtl"] = TFakeControllerDevice::Answer;
  Ports.Words = {0x6805, 12, 345, (24 << 9) | (7 << 5) | 3};
  ASSERT_TRUE(SettleUntil([&] {
    Loop.Advance(50ms);
    return Form->Ident.moduloConectado == 12;
  }));
  Platform.Ports = {"ttyACM0", "ttyCtl"};
  Form->Link.RefreshPorts();
  EXPECT_EQ(Combo.Items, Platform.Ports);
  EXPECT_EQ(Combo.ItemIndex, 1);
}

// A change told while a scan walked the list is not lost: the list takes it when the scan
// ends (here: no port could be opened).
TEST_F(ScanTest, APortPluggedInDuringAScanShowsWhenTheScanEnds) {
  auto& Combo = Form->Model["PortComboBox"];
  Platform.Ports = {"ttyNone0", "ttyNone1"};
  Form->Link.BUTTON1Click();
  Loop.Advance(150ms);  // ttyNone0 failed; the scan goes on to ttyNone1
  ASSERT_TRUE(Form->Timers.Timer1.Enabled());
  Platform.Ports = {"ttyNone0", "ttyNone1", "ttyUSB0"};
  Form->Link.RefreshPorts();
  EXPECT_EQ(Combo.Items.size(), 2u) << "not under the scan";
  Loop.Advance(1000ms);
  ASSERT_FALSE(Form->Timers.Timer1.Enabled());
  EXPECT_EQ(Combo.Items, Platform.Ports);
}

TEST_F(ScanTest, SilentPortsRestartTheScanAtTheOtherSpeed) {
  Platform.Ports = {"ttyA", "ttyB", "ttyC"};
  for (const auto& P : Platform.Ports) Ports.Behind[P] = TFakeControllerDevice::Silent;
  Form->Link.BUTTON1Click();
  Loop.Advance(3000ms);
  ASSERT_GE(Ports.Opened.size(), 9u);
  for (std::size_t I = 0; I < 9; ++I) {
    EXPECT_EQ(Ports.Opened[I], Platform.Ports[I % 3]);
    EXPECT_EQ(Ports.Speeds[I], (I / 3) % 2 == 0 ? 115200u : 512000u) << "round " << I / 3;
  }
  EXPECT_FALSE(Form->Link.ModbusConnection1.Active() && Form->Ident.moduloConectado != 0);
  EXPECT_EQ(Form->StatusLine.State(), TStatusLine::TState::Scanning);
  EXPECT_EQ(Form->StatusLine.Text().rfind("Nenhum controlador respondeu a ", 0), 0u)
      << Form->StatusLine.Text();
}

// A gateway's serial speed is its own setting: a list of gateways only gets one pass.
TEST_F(ScanTest, SilentGatewaysAreTriedOnce) {
  Platform.Ports = {"tcp://gw-a:502", "rtu+tcp://gw-b:4001"};
  for (const char* Name : {"gw-a:502", "gw-b:4001"}) {
    Ports.Behind[Name] = TFakeControllerDevice::Silent;
  }
  Form->Link.BUTTON1Click();
  Loop.Advance(6000ms);
  EXPECT_EQ(Ports.Opened, (std::vector<std::string>{"gw-a:502", "gw-b:4001"}));
  EXPECT_FALSE(Form->Timers.Timer1.Enabled());
  EXPECT_NE(Form->StatusLine.State(), TStatusLine::TState::Scanning);
}

TEST_F(ScanTest, AnswerWithinTheWatchdogIdentifiesAndDisconnectReturnsToTheStart) {
  Platform.Ports = {"ttyNone", "ttyCtl"};
  Ports.Behind["ttyCtl"] = TFakeControllerDevice::Answer;
  Ports.Words = {0x6805, 12, 345, (24 << 9) | (7 << 5) | 3};
  Form->Link.BUTTON1Click();
  Loop.Advance(300ms);  // ttyNone fails, ttyCtl opens
  ASSERT_TRUE(Form->Link.ModbusConnection1.Active());
  ASSERT_TRUE(SettleUntil([&] { return Form->Ident.moduloConectado == 12; }));
  EXPECT_FALSE(Form->Timers.Timer1.Enabled());
  EXPECT_FALSE(Form->Timers.Timer2.Enabled());
  EXPECT_EQ(Form->Model["modulo"].Text, "TorvanB12-240703-00345");
  EXPECT_TRUE(Form->Model["Image1"].Enabled);
  EXPECT_EQ(Form->Model["usb"].X, TToolBar::UsbConnected);
  EXPECT_EQ(Form->StatusLine.Text(), "Controlador TorvanB conectado em ttyCtl, 115200 bps");
  EXPECT_EQ(Form->Model["BUTTON1"].Text, "Desconectar");
  EXPECT_EQ(Form->Model["PortComboBox"].ItemIndex, 1) << "the list shows the port found";
  Loop.Advance(1000ms);
  EXPECT_TRUE(Form->Link.ModbusConnection1.Active()) << "the scan is over";

  Form->Model["Tabcontrol1"].ActivePage = "TabItem1";
  Form->Link.BUTTON1Click();
  EXPECT_FALSE(Form->Link.ModbusConnection1.Active());
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabItem10");
  EXPECT_FALSE(Form->Model["Image1"].Enabled);
  EXPECT_EQ(Form->Model["usb"].X, TToolBar::UsbDisconnected);
  EXPECT_EQ(Form->StatusLine.Text(), "Desconectado de ttyCtl");
  EXPECT_EQ(Form->Model["BUTTON1"].Text, "Conectar");
}

TEST_F(ScanTest, LateAnswerIsNeverFound) {
  Platform.Ports = {"ttyLate"};
  Ports.Behind["ttyLate"] = TFakeControllerDevice::Late;
  Ports.Words = {0x6807, 3};
  Form->Link.BUTTON1Click();
  Loop.Advance(300ms);  // opened at 150, the watchdog closes it at 300 before the answer
  Loop.RunPending();
  EXPECT_EQ(Form->Ident.moduloConectado, 0);
  EXPECT_FALSE(Form->Link.ModbusConnection1.Active());
  std::this_thread::sleep_for(150ms);
  Loop.RunPending();
  EXPECT_EQ(Form->Ident.moduloConectado, 0) << "the late completion is dropped";
}

TEST_F(ScanTest, TextCaptureTakesTheDataBytesUpToTheFirstZeroByte) {
  auto& L = Form->Link;
  L.ClearCapture();
  L.ModbusConnection1FrameReceive(
      {0x01, 0x03, 0x0A, 'N', 0xE3, 'o', 0x0A, ' ', 'U', 0x00, 'X', 'Y', 'Z', 0x41, 0x42});
  EXPECT_EQ(L.stringRec, "N\xE3o U") << "control bytes skipped, the controller's bytes kept";
  L.ModbusConnection1FrameReceive({0x01, 0x03, 0x02, 'Z', 'Z', 0x41, 0x42});
  EXPECT_EQ(L.stringRec, "N\xE3o U");
  L.ClearCapture();
  L.ModbusConnection1FrameReceive({0x01, 0x03, 0x02, 'A', 'B', 0x7F, 0x90});
  EXPECT_EQ(L.stringRec, "AB") << "without a zero byte the text ends with the data";
  L.ClearCapture();
  L.ModbusConnection1FrameReceive({0x01, 0x83, 0x02, 0x41, 0x42});
  L.ModbusConnection1FrameReceive({0x01, 0x03, 0x09, 'A', 'B', 0x41, 0x42});
  EXPECT_EQ(L.stringRec, "AB") << "no text in an exception, none beyond a short frame's data";
}

// An address typed on the start page goes to the head of the list for the rest of the run and
// is tried at once, alone and in one pass; the connect button's scan tries it in its first
// pass only, beside the machine's ports, which go on at the other speed. While a pass walks
// the list, the list shows the port it tries.
TEST_F(ScanTest, ATypedAddressIsTriedAloneOnceThenInTheFirstPassOfEachScan) {
  auto& Combo = Form->Model["PortComboBox"];
  Platform.Ports = {"ttyA"};
  Ports.Behind["ttyA"] = TFakeControllerDevice::Silent;
  Ports.Behind["gw:1502"] = TFakeControllerDevice::Silent;
  ASSERT_TRUE(Form->Link.ConnectToAddress(modbus::TNetworkKind::ModbusTcp, " gw:1502 "));
  EXPECT_EQ(Combo.Items, (std::vector<std::string>{"tcp://gw:1502", "ttyA"}));
  EXPECT_EQ(Combo.ItemIndex, 0);
  EXPECT_EQ(Form->StatusLine.Text(), "Procurando controlador: tcp://gw:1502…");
  EXPECT_EQ(Form->StatusLine.StartPage(),
            "Procurando o controlador através do gateway tcp://gw:1502…");
  Loop.Advance(6000ms);
  EXPECT_EQ(Ports.Opened, (std::vector<std::string>{"gw:1502"}));
  EXPECT_NE(Form->StatusLine.State(), TStatusLine::TState::Scanning);

  Ports.Opened.clear();
  Form->Link.BUTTON1Click();
  Loop.Advance(150ms);
  EXPECT_EQ(Combo.ItemIndex, 0) << "the list shows the address being tried";
  Loop.Advance(2000ms);
  EXPECT_EQ(Combo.ItemIndex, 1);
  ASSERT_GE(Ports.Opened.size(), 4u);
  EXPECT_EQ(Ports.Opened[0], "gw:1502");
  EXPECT_EQ(std::count(Ports.Opened.begin(), Ports.Opened.end(), "gw:1502"), 1);

  // A second address of the other kind goes before the first, and stops the scan.
  Ports.Behind["gw6:4001"] = TFakeControllerDevice::Silent;
  ASSERT_TRUE(Form->Link.ConnectToAddress(modbus::TNetworkKind::RtuOverTcp, "[::1]:4001"));
  EXPECT_EQ(Combo.Items,
            (std::vector<std::string>{"rtu+tcp://[::1]:4001", "tcp://gw:1502", "ttyA"}));
  Ports.Opened.clear();
  Loop.Advance(3000ms);
  EXPECT_EQ(Ports.Opened, (std::vector<std::string>{"[::1]:4001"}));
}

// A malformed address is told, and nothing else happens: no port opened, the list and the
// link as they were.
TEST_F(ScanTest, AMalformedTypedAddressIsToldAndNothingElseHappens) {
  Platform.Ports = {"ttyA"};
  Form->Link.RefreshPorts();
  for (const auto& [Kind, Typed] : std::vector<std::pair<modbus::TNetworkKind, std::string>>{
           {modbus::TNetworkKind::ModbusTcp, ""},
           {modbus::TNetworkKind::ModbusTcp, "gw:porta"},
           {modbus::TNetworkKind::ModbusTcp, "gw:70000"},
           {modbus::TNetworkKind::RtuOverTcp, "gw"},
           {modbus::TNetworkKind::ModbusTcp, "::1:502"}}) {
    EXPECT_FALSE(Form->Link.ConnectToAddress(Kind, Typed)) << Typed;
    EXPECT_EQ(Form->StatusLine.Text().rfind("Endereço de rede inválido: \"" + Typed + "\"", 0), 0u)
        << Form->StatusLine.Text();
    Loop.Advance(1000ms);
    EXPECT_TRUE(Ports.Opened.empty()) << Typed;
    EXPECT_FALSE(Form->Timers.Timer1.Enabled());
    EXPECT_EQ(Form->Model["PortComboBox"].Items, (std::vector<std::string>{"ttyA"}));
  }
}

// Connected through a typed address: the list shows it, the line names it without a speed.
TEST_F(ScanTest, AControllerFoundAtATypedAddressIsShownThere) {
  Platform.Ports = {"ttyA"};
  Ports.Behind["gw:1502"] = TFakeControllerDevice::Answer;
  Ports.Words = {0x6805, 12, 345, (24 << 9) | (7 << 5) | 3};
  ASSERT_TRUE(Form->Link.ConnectToAddress(modbus::TNetworkKind::ModbusTcp, "gw:1502"));
  Loop.Advance(150ms);
  ASSERT_TRUE(SettleUntil([&] { return Form->Ident.moduloConectado == 12; }));
  EXPECT_EQ(Form->StatusLine.Text(), "Controlador TorvanB conectado em tcp://gw:1502");
  EXPECT_EQ(Form->Model["PortComboBox"].ItemIndex, 0);
  Platform.Ports = {"ttyUSB0", "ttyA"};
  Form->Link.RefreshPorts();
  EXPECT_EQ(Form->Model["PortComboBox"].ItemIndex, 0) << "still the port in use";
}
