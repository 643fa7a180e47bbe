// Start-up, re-initialisation, the hidden tree item and closing, on the virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "fake_controller_device.h"
#include "loop/virtual_event_loop.h"
#include "suite/main_form.h"

using namespace app;
using suite::TForm1;
using namespace std::chrono_literals;

namespace {
// Fixed answers in place of the machine's own, so the port list and the clock reading are the same
// on every run.
class TTwoPorts : public TPlatform {
 public:
  std::vector<std::string> SerialPorts() override { return {"ttyX", "ttyY"}; }
  std::string WorkingDirectory() override { return "/opt/torvan/bin"; }
  std::chrono::system_clock::time_point Now() override { return {}; }
};

class MainFormTest : public testing::Test {
 protected:
  // Loop and Platform are declared before Form because Form is built from them; members are
  // destroyed in reverse order, so Form goes first.
  loop::TVirtualEventLoop Loop;
  TTwoPorts Platform;
  TForm1 Form{Loop, Platform};
};
}  // namespace

TEST_F(MainFormTest, FormCreateSetsTheStartState) {
  Form.FormCreate();
  const auto& M = Form.Model;
  EXPECT_EQ(M["Form1"].Text, "Torvan-Series Suite");
  EXPECT_EQ(M["Form1"].Width, 1060);
  EXPECT_EQ(M["Form1"].Height, 705);
  EXPECT_EQ(M["Tabcontrol1"].ActivePage, "TabItem10");
  EXPECT_FALSE(M["Tabcontrol1"].TabsVisible);
  EXPECT_FALSE(M["fileMngr"].Visible);
  EXPECT_FALSE(M["TreeView1"].Visible);
  // The port list is filled from the platform's answer, in the same order.
  EXPECT_EQ(M["PortaQx"].Items, (std::vector<std::string>{"ttyX", "ttyY"}));
  EXPECT_EQ(M["on5A"].Fill, 0xFFF2CD07u);
  for (const char* B : {"Image1", "Image2", "Image5"}) {
    EXPECT_FALSE(M[B].Enabled) << B;
    EXPECT_EQ(M[B].X, TToolBar::Disabled);
  }
  EXPECT_EQ(M["usb"].X, TToolBar::UsbDisconnected);
  EXPECT_EQ(M["Image1"].Hint, "Baixar parâmetros");
  // An ASSERT, since the indexing below would run past the end of a shorter list.
  ASSERT_EQ(Form.Texts.txtPar.size(), 123u);  // captions past the 51st are empty
  EXPECT_EQ(Form.Texts.txtPar[0], "Tensão Mínima");
  EXPECT_EQ(Form.Texts.txtPar[33], "Entrada Auxiliar 1");
  EXPECT_EQ(Form.Texts.txtPar[49], "Lógica EA6");
  EXPECT_EQ(Form.Texts.txtPar[50], "Tempo para Ativação");
  EXPECT_EQ(Form.Texts.txtPar[86], "");
  EXPECT_EQ(Form.Texts.txtTitulo[4], "Saídas Auxiliares");
  EXPECT_EQ(Form.Texts.meses[2], "Março");
  EXPECT_EQ(Form.diadoMes, 3);
  EXPECT_EQ(Form.Curve.sensorAna, 2);
  // Timers as the window starts them.
  EXPECT_FALSE(Form.Timers.Timer1.Enabled());
  EXPECT_TRUE(Form.Timers.Timer8.Enabled());
  EXPECT_TRUE(Form.Timers.timerLed.Enabled());
  // Only the interval is checked here; the next test enables the timer itself.
  EXPECT_EQ(Form.Timers.Timer4.Interval(), 4000u);
}

// Spoils the title, the captions and the active page first, so that their return proves start-up
// ran again and they are not just left over from FormCreate.
TEST_F(MainFormTest, Timer4RunsStartUpAgainAndScans) {
  Form.FormCreate();
  Form.Model["Form1"].Text = "changed";
  Form.Texts.txtPar.clear();
  Form.Model["Tabcontrol1"].ActivePage = "TabItem3";
  // A factory that returns no device keeps the scan from opening a port.
  Form.Link.ModbusConnection1.DeviceFactory = [](const std::string&, std::string*) {
    return nullptr;
  };
  Form.Timers.Timer4.SetEnabled(true);
  // Advances the virtual clock by exactly one Timer4 interval, with no real waiting.
  Loop.Advance(4000ms);
  // The timer acts once: it is off again after it fires.
  EXPECT_FALSE(Form.Timers.Timer4.Enabled());
  EXPECT_EQ(Form.Model["Form1"].Text, "Torvan-Series Suite");
  EXPECT_EQ(Form.Texts.txtPar.size(), 123u);
  EXPECT_EQ(Form.Model["Tabcontrol1"].ActivePage, "TabItem10");
  EXPECT_TRUE(Form.Timers.Timer1.Enabled()) << "a new scan runs";
  // Matches the two ports that TTwoPorts reports.
  EXPECT_EQ(Form.Link.portcount, 2);
}

TEST_F(MainFormTest, FabricantesNeedsAllThreeModifiers) {
  Form.FormCreate();
  // Each value leaves out a different one of the three modifiers, so all the pairs are tried.
  for (TModifiers Two : {TModifiers{true, true, false}, TModifiers{true, false, true},
                         TModifiers{false, true, true}}) {
    Form.moduloClick(Two);
    EXPECT_FALSE(Form.Model["Fabricantes"].Visible);
  }
  Form.moduloClick({true, true, true});
  EXPECT_TRUE(Form.Model["Fabricantes"].Visible);
  // A second FormCreate must not hide the item again, although the first one starts with it
  // hidden.
  Form.FormCreate();
  EXPECT_TRUE(Form.Model["Fabricantes"].Visible) << "it stays until the process ends";
}

TEST(MainFormClose, WaitsForTheTransactionInFlightAndDropsItsCompletion) {
  loop::TVirtualEventLoop Loop;
  TTwoPorts Platform;
  // Held by pointer so the form can be destroyed while Loop lives on and still has work to run.
  auto Form = std::make_unique<TForm1>(Loop, Platform);
  // Shared with the device, so the test can still read the flags after the connection has let the
  // device go.
  std::shared_ptr<testsupport::TFakeControllerDevice::TFlags> Device;
  Form->Link.ModbusConnection1.DeviceFactory = [&Device](const std::string&, std::string*) {
    auto D = std::make_unique<testsupport::TFakeControllerDevice>(
        testsupport::TFakeControllerDevice::Late, std::vector<std::uint16_t>{0x6807, 1});
    Device = D->Flags;
    return D;
  };
  Form->FormCreate();
  Form->Link.BUTTON1Click();
  Loop.Advance(150ms);  // the first port opens and the identification read goes out
  ASSERT_TRUE(Form->Link.ModbusConnection1.Active());
  // The virtual clock does not drive the device's answer, so this waits in real time: at most 400
  // steps of 5 ms, about two seconds.
  for (int I = 0; I < 400 && !Device->Asked; ++I) std::this_thread::sleep_for(5ms);
  ASSERT_TRUE(Device->Asked);
  // The read must still be open here, or the close below would have nothing to wait for.
  EXPECT_FALSE(Device->Answered);
  bool AnsweredBeforeCloseReturned = false;
  // Records the flag at the moment the connection reports its close; reading it after FormClose
  // could not show which came first.
  Form->Link.ModbusConnection1.OnAfterClose = [&](modbus::TModbusConnection&) {
    AnsweredBeforeCloseReturned = Device->Answered;
  };
  Form->FormClose();
  EXPECT_TRUE(AnsweredBeforeCloseReturned) << "close waited for the read in flight";
  EXPECT_FALSE(Form->Link.ModbusConnection1.Active());
  Form.reset();
  // Running the loop after the form is gone would expose a completion that still reaches into it.
  Loop.RunPending();  // the completion posted meanwhile finds no form
  SUCCEED();
}
