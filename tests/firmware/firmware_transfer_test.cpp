// The firmware transfer on the window's core: loading images, the start frame and the
// loader's requests, against a scripted plain port on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "fake_plain_device.h"
#include "firmware/crc16_text.h"
#include "modbus/checksums.h"
#include "params_fixture.h"

using namespace paramstest;
using namespace std::chrono_literals;
using firmwaretest::TFakePlainDevice;
using firmwaretest::TWire;

namespace {

std::string Image(std::size_t Size) {
  std::string Bytes(Size, '\0');
  for (std::size_t I = 0; I < Size; ++I) Bytes[I] = static_cast<char>((I * 7 + I / 256) & 0xFF);
  return Bytes;
}

class Firmware : public ParamsFixture {
 protected:
  Firmware() {
    Form->ComPort1.Port = "ttyFAKE";
    Form->ComPort1.DeviceFactory = [this](const std::string&, std::string*) {
      ++Opened;
      return std::make_unique<TFakePlainDevice>(Wire);
    };
    Loop.SetExceptionHandler([this](std::exception_ptr E) {
      try {
        std::rethrow_exception(E);
      } catch (const std::exception& Ex) {
        Errors.push_back(Ex.what());
      }
    });
  }
  firmware::TFirmwareTransfer& T() { return Form->Firmware; }
  // The open button with a file of Bytes chosen in its dialog.
  void Load(const std::string& Bytes, const std::string& Name = "image.Bin") {
    WriteBytes(Folder / Name, Bytes);
    Platform.Answers.push_back(Folder / Name);
    Loop.Guarded([&] { T().SpeedButton39Click(); });
  }
  // One request of the loader, the bytes the suite wrote for it.
  std::string Ask(const std::string& Packet) {
    Wire->TakeWrites();
    Loop.Guarded([&] { T().inicioPacket(Packet); });
    std::string All;
    for (const auto& W : Wire->TakeWrites()) All += W;
    return All;
  }
  void Start() {
    Loop.Guarded([&] { T().SpeedButton40Click(); });
  }
  std::shared_ptr<TWire> Wire = std::make_shared<TWire>();
  std::vector<std::string> Errors;
  int Opened = 0;
};

}  // namespace

TEST(FirmwareCrc, TextIsLowByteFirst) {
  const std::string Check = "123456789";
  EXPECT_EQ(firmware::CRC16(reinterpret_cast<const std::uint8_t*>(Check.data()), 9), "374B");
  EXPECT_EQ(firmware::CRC16(nullptr, 0), "FFFF");
}

TEST_F(Firmware, StartFrameAnnouncesSizeAndModelUnderAValidCheck) {
  Load(Image(1000));
  ASSERT_TRUE(T().Ready());
  Wire->TakeWrites();
  Start();
  const auto Writes = Wire->TakeWrites();
  ASSERT_EQ(Writes.size(), 1u);
  const std::string& F = Writes[0];
  ASSERT_EQ(F.size(), 17u);
  const std::string Img = Image(1000);
  const std::string Head("\x01\x10\x80\xE9\x00\x04\x08\x00\x00\x03\xE8", 11);
  EXPECT_EQ(F.substr(0, 11), Head);
  EXPECT_EQ(F.substr(11, 4), Img.substr(996, 4)) << "the model bytes are the image's last four";
  // A frame with its own CRC appended checks to zero: the check is the standard one.
  EXPECT_EQ(modbus::CRC16(reinterpret_cast<const std::uint8_t*>(F.data()), 17), 0);
  EXPECT_EQ(Wire->Line.BaudRate, 115200u);
  EXPECT_EQ(Wire->Line.Parity, modbus::psNone);
  EXPECT_FALSE(Wire->Line.RTSEnabled);
  EXPECT_FALSE(Wire->Line.DTREnabled);
}

struct TRequestCase {
  const char* Name;
  std::size_t Size;
  std::vector<std::string> Requests;
  std::vector<std::size_t> Sent;  // bytes written for each request
  const char* Gauge;
  std::uint16_t FullLeft;
};
// Test names show the case's name, not a dump of its bytes.
void PrintTo(const TRequestCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class Requests : public Firmware, public testing::WithParamInterface<TRequestCase> {};

TEST_P(Requests, ChunksFollowTheLoadersRequests) {
  const auto& C = GetParam();
  Load(Image(C.Size));
  Start();
  std::vector<std::size_t> Sent;
  std::string Received;
  for (const auto& R : C.Requests) {
    const std::string Bytes = Ask(R);
    Sent.push_back(Bytes.size());
    if (R != "?" && R != "z" && R != "$") Received.clear();  // from the beginning again
    if (R != "z" && R != "$") Received += Bytes;
  }
  EXPECT_EQ(Sent, C.Sent);
  EXPECT_EQ(Form->Model["Label17"].Text, C.Gauge);
  EXPECT_EQ(T().fullFrame, C.FullLeft);
  // Whatever the order of requests, what went out in chunks is the image from its start.
  EXPECT_TRUE(Received == Image(C.Size).substr(0, Received.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Loader, Requests,
    testing::Values(
        TRequestCase{"FourChunks", 1000, {"?", "?", "?", "?"}, {256, 256, 256, 232}, "100%", 0},
        TRequestCase{"NothingBeyondTheImage",
                     1000,
                     {"?", "?", "?", "?", "?", "z"},
                     {256, 256, 256, 232, 0, 0},
                     "100%",
                     0},
        TRequestCase{"ExactMultiple", 512, {"?", "?", "?"}, {256, 256, 0}, "100%", 0},
        TRequestCase{"SizeAsked", 1000, {"z"}, {3}, "0%", 2},
        TRequestCase{
            "FirstRequestStarts", 1000, {"go", "?", "?", "?"}, {256, 256, 256, 232}, "100%", 0},
        TRequestCase{"RestartMidway",
                     1000,
                     {"?", "?", "again", "?", "?", "?"},
                     {256, 256, 256, 256, 256, 232},
                     "100%",
                     0},
        TRequestCase{"SmallImage", 4, {"?", "?"}, {4, 0}, "100%", 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(Firmware, SizeRequestAnswersTheNextChunksSize) {
  Load(Image(1000));
  Start();
  EXPECT_EQ(Ask("z"), std::string("\x72\x01\x00", 3));
  EXPECT_EQ(T().fullFrame, 2);
  EXPECT_EQ(T().posicaoOta, 0);
}

TEST_F(Firmware, EndIsAcknowledgedAndTheWindowStartsAgainFourSecondsLater) {
  Load(Image(600));
  Start();
  for (int I = 0; I < 3; ++I) Ask("?");
  EXPECT_EQ(Ask("$"), "Fim");
  EXPECT_TRUE(T().Finished);
  EXPECT_TRUE(Form->ComPort1.Active());
  Loop.Advance(3900ms);
  EXPECT_TRUE(Form->ComPort1.Active());
  Loop.Advance(100ms);
  EXPECT_FALSE(Form->ComPort1.Active()) << "start-up closes the plain port";
  EXPECT_FALSE(Form->Timers.Timer4.Enabled());
  EXPECT_EQ(Form->Model["Tabcontrol1"].ActivePage, "TabItem10");
  EXPECT_TRUE(Form->Timers.Timer1.Enabled()) << "the scan runs again";
}

TEST_F(Firmware, PacketsFromThePortReachTheHandler) {
  Load(Image(300));
  Start();
  Wire->TakeWrites();
  Wire->Say("noise*");
  Wire->Say("?#*z");
  Wire->Say("#");
  std::size_t Bytes = 0;
  // The answers go out from the port's reader; the gauge follows on this thread.
  for (int I = 0; I < 2000 && (Bytes < 259 || Form->Model["Label17"].Text != "85%"); ++I) {
    Loop.RunPending();
    for (const auto& W : Wire->TakeWrites()) Bytes += W.size();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(Bytes, 256u + 3u) << "a full chunk for '?', then the size of the last 44 bytes";
  EXPECT_EQ(Form->Model["Label17"].Text, "85%");
}

// The reader answers every request but tells the window only when the gauge moves: waking
// the window for each of a large image's 8000 chunks took the processor from the answers.
TEST_F(Firmware, TheWindowHearsOfEveryStepOfTheGaugeButNotOfEveryChunk) {
  constexpr int Chunks = 1000;
  Load(Image(Chunks * 256));
  Start();
  Wire->TakeWrites();  // the start frame
  std::vector<std::string> Shown;
  T().OnProgress = [&] { Shown.push_back(Form->Model["Label17"].Text); };
  for (int I = 0; I < Chunks; I += 100) {
    std::string Asked;
    for (int J = 0; J < 100; ++J) Asked += "*?#";
    Wire->Say(Asked);
  }
  std::size_t Bytes = 0;
  for (int I = 0; I < 5000 && (Bytes < Chunks * 256u || Shown.empty() || Shown.back() != "100%");
       ++I) {
    Loop.RunPending();
    for (const auto& W : Wire->TakeWrites()) Bytes += W.size();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(Bytes, Chunks * 256u) << "every request answered";
  // At most one step for each whole degree of the arc and each whole percent.
  EXPECT_LE(Shown.size(), 361u + 100u);
  std::vector<std::string> Percents;
  for (int P = 0; P <= 100; ++P) Percents.push_back(std::to_string(P) + "%");
  std::vector<std::string> Distinct(Shown);
  Distinct.erase(std::unique(Distinct.begin(), Distinct.end()), Distinct.end());
  EXPECT_EQ(Distinct, Percents) << "the gauge passes every percent, in order";
  EXPECT_EQ(Form->Model["Arc8"].EndAngle, 360);
}

TEST_F(Firmware, ImagesTooSmallOrTooLarge) {
  Load(Image(1000), "first.Bin");
  const auto Before = T().BUFFER;
  for (std::size_t Size : {0u, 3u}) {
    Errors.clear();
    Load(Image(Size), "tiny" + std::to_string(Size) + ".Bin");
    ASSERT_EQ(Errors.size(), 1u) << Size;
    EXPECT_NE(Errors[0].find("não é uma imagem de firmware"), std::string::npos);
    EXPECT_EQ(T().NumRead, 1000) << "the image in memory stays";
    EXPECT_TRUE(T().BUFFER == Before);
  }
  // Larger than any image, or a parameter file chosen by mistake: refused by name, and the
  // image in memory stays (its first 2 MB would otherwise go out with the wrong model bytes).
  struct TCase {
    std::string Bytes, Name, Says;
  };
  for (const TCase& C :
       {TCase{Image(firmware::TFirmwareTransfer::Capacity + 1), "large.Bin", "maior que qualquer"},
        TCase{"[Parametros]\r\npar1=220\r\npar2=180\r\n", "unit.Bin", "arquivo de texto"},
        TCase{"[Sensor]\npt1=0\n", "curve.Bin", "arquivo de texto"}}) {
    Errors.clear();
    Load(C.Bytes, C.Name);
    ASSERT_EQ(Errors.size(), 1u) << C.Name;
    EXPECT_NE(Errors[0].find(C.Name), std::string::npos) << Errors[0];
    EXPECT_NE(Errors[0].find(C.Says), std::string::npos) << Errors[0];
    EXPECT_EQ(T().NumRead, 1000) << C.Name;
    EXPECT_TRUE(T().BUFFER == Before) << C.Name;
  }
  // The largest image there is goes as it is, its name, size and model bytes on the page.
  std::string Largest = Image(firmware::TFirmwareTransfer::Capacity);
  Largest.replace(Largest.size() - 4, 4, "\x01\xA2\x00\x7F", 4);
  Errors.clear();
  Load(Largest, "largest.Bin");
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(T().NumRead, firmware::TFirmwareTransfer::Capacity);
  EXPECT_EQ(T().model1, 0xA2);
  EXPECT_EQ(Form->Model["lblImagem"].Text,
            "Imagem largest.Bin: 2048001 bytes, bytes de modelo 01 A2 00 7F");
}

TEST_F(Firmware, CancelledDialogReadsTheEarlierFileAgain) {
  Load(Image(1000));
  WriteBytes(Folder / "image.Bin", Image(700));
  Loop.Guarded([&] { T().SpeedButton39Click(); });  // the dialog is cancelled
  EXPECT_EQ(T().NumRead, 700);
  EXPECT_EQ(Opened, 2);
}

TEST_F(Firmware, ADialogCancelledOnceATransferIsOverHoldsNoPort) {
  Load(Image(600));
  Start();
  for (int I = 0; I < 3; ++I) Ask("?");
  Ask("$");
  Loop.Advance(4000ms);
  ASSERT_TRUE(Connect()) << "the window reconnects after the transfer";
  const int OpenedBefore = Opened;
  T().Image5Click();
  Loop.Guarded([&] { T().SpeedButton39Click(); });  // the dialog is cancelled
  EXPECT_FALSE(Form->ComPort1.Active());
  EXPECT_EQ(Opened, OpenedBefore);
  EXPECT_EQ(Form->StatusLine.Connection(), "Desconectado");
  EXPECT_FALSE(Form->Model["SpeedButton40"].Enabled) << "nothing to start";
  EXPECT_TRUE(Connect()) << "Conectar finds the port free";
}

TEST_F(Firmware, ConnectingInsteadOfSendingFreesThePlainPort) {
  Load(Image(1000));
  ASSERT_TRUE(Form->ComPort1.Active());
  ASSERT_TRUE(Connect());
  EXPECT_FALSE(Form->ComPort1.Active());
  EXPECT_TRUE(Form->Link.ModbusConnection1.Active());
}

TEST_F(Firmware, APortThatDoesNotOpenKeepsStartOff) {
  Form->ComPort1.DeviceFactory = [](const std::string&, std::string* Error) {
    *Error = "ttyFAKE: " + std::string(std::strerror(EBUSY));
    return std::unique_ptr<modbus::TSerialDevice>();
  };
  Load(Image(1000));
  EXPECT_EQ(T().NumRead, 1000);
  EXPECT_EQ(T().model0, static_cast<std::uint8_t>(Image(1000)[996])) << "model bytes go with it";
  EXPECT_TRUE(Form->Model["SpeedButton40"].Visible);
  EXPECT_FALSE(Form->Model["SpeedButton40"].Enabled);
  EXPECT_EQ(Form->Model["SpeedButton40"].Hint,
            "Não foi possível abrir ttyFAKE (em uso por outro programa)")
      << "the cause in the window's words";
  EXPECT_NE(T().PortCause.find(std::strerror(EBUSY)), std::string::npos) << T().PortCause;
  Start();
  EXPECT_TRUE(Errors.empty()) << "start is not offered, so nothing fails";
}

TEST_F(Firmware, AnUnpluggedPortEndsTheTransferWithOneMessage) {
  Load(Image(1000));
  Start();
  Ask("?");
  Wire->Unplugged = true;
  for (int I = 0; I < 2000 && Errors.empty(); ++I) {
    Loop.RunPending();
    std::this_thread::sleep_for(1ms);
  }
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_NE(Errors[0].find("durante a transferência"), std::string::npos) << Errors[0];
  EXPECT_FALSE(Form->ComPort1.Active());
  EXPECT_FALSE(Form->Model["SpeedButton40"].Enabled);
  for (int I = 0; I < 50; ++I) Loop.RunPending();
  EXPECT_EQ(Errors.size(), 1u) << "no stream of dialogs";
  Ask("?");  // a request the splitter had already cut out fails once more, and only once
  EXPECT_LE(Errors.size(), 2u);
}

// The firmware page closes the controller's link at once: no moment where the status line
// says connected beside an unplugged plug, and Conectar finds the controller again.
TEST_F(Firmware, PrepareClosesTheControllerLink) {
  ASSERT_TRUE(Connect());
  ASSERT_EQ(Form->StatusLine.State(), app::TStatusLine::TState::Connected);
  Loop.Guarded([&] { T().Image5Click(); });
  auto& M = Form->Model;
  EXPECT_FALSE(Form->Link.ModbusConnection1.Active());
  EXPECT_EQ(Form->StatusLine.Connection(), "Desconectado");
  EXPECT_EQ(M["usb"].X, app::TToolBar::UsbDisconnected);
  EXPECT_EQ(M["BUTTON1"].Text, "Conectar");
  EXPECT_EQ(M["Tabcontrol1"].ActivePage, "TabItem3");
  EXPECT_TRUE(Errors.empty());
  EXPECT_TRUE(Connect());
}

TEST_F(Firmware, PrepareShowsTheGaugeAtZero) {
  Form->Model["Arc8"].EndAngle = 90;
  Form->ReadCycle.sendingCurve = true;
  T().Image5Click();
  auto& M = Form->Model;
  EXPECT_EQ(M["Arc8"].EndAngle, 0);
  EXPECT_EQ(M["Label17"].Text, "0%");
  EXPECT_FALSE(M["SpeedButton40"].Visible);
  EXPECT_EQ(M["Tabcontrol1"].ActivePage, "TabItem3");
  EXPECT_FALSE(M["fileMngr"].Visible);
  EXPECT_FALSE(Form->ReadCycle.sendingCurve);
  EXPECT_FALSE(M["Image1"].Enabled);
}
