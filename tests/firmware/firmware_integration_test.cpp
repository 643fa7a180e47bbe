// The firmware page's core sending an image to torvan-sim's loader over a real
// pseudo-terminal, and finding the controller again afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "cli/firmware_command.h"
#include "loop/std_event_loop.h"
#include "modbus/serial_ports.h"
#include "sim_harness.h"
#include "suite/main_form.h"

using namespace std::chrono_literals;
using simtest::TSimRun;

namespace {

// Lists the ports named in TORVAN_SERIAL_PORTS and answers the open dialog with Image. The sysfs
// path does not exist, so the machine's own ports are not found through it.
class TListedPorts : public app::TSystemPlatform {
 public:
  std::optional<std::string> Image;
  std::vector<std::string> SerialPorts() override {
    std::vector<std::string> Ports;
    modbus::ListSerialPorts(Ports, "/nonexistent-sysfs", std::getenv("TORVAN_SERIAL_PORTS"));
    return Ports;
  }
  std::optional<std::string> OpenFileDialog(const std::string&, const std::string&) override {
    return Image;
  }
};

}  // namespace

TEST(FirmwareWithSimulator, ImageArrivesByteIdenticalAndTheControllerIsFoundAgain) {
  simtest::TTempFolder Folder;
  const std::string Out = Folder / "received.bin";
  TSimRun Sim({"--firmware-out", Out, "--baud", "512000"});
  ::setenv("TORVAN_SERIAL_PORTS", Sim.Port().c_str(), 1);

  std::string Image(100 * 1024, '\0');
  // I * 31 alone repeats every 256 bytes. Adding I / 977 shifts the pattern along the image, so
  // distant blocks differ: byte 0 is 0, while byte 1024 is 31744 + 1, which is 1 after the cast.
  for (std::size_t I = 0; I < Image.size(); ++I) Image[I] = static_cast<char>(I * 31 + I / 977);
  std::ofstream(Folder / "new.Bin", std::ios::binary) << Image;

  loop::TStdEventLoop Loop;
  TListedPorts Platform;
  Platform.Image = Folder / "new.Bin";
  suite::TForm1 Form{Loop, Platform};
  std::vector<std::string> Errors;
  // Errors thrown inside the loop are collected here, so the wait for the transfer can stop at the
  // first one and print its text instead of running to its 60 seconds.
  Loop.SetExceptionHandler([&](std::exception_ptr E) {
    try {
      std::rethrow_exception(E);
    } catch (const std::exception& Ex) {
      Errors.push_back(Ex.what());
    }
  });
  Form.FormCreate();
  Form.Link.BUTTON1Click();
  // The controller must be identified once before the transfer starts, since the check for its
  // return counts from here.
  ASSERT_TRUE(Loop.RunUntil([&] { return Form.Ident.Identifications > 0; }, 15s));

  // The clicks run inside the loop and in this order: the firmware page is prepared, the image is
  // loaded through the dialog, then the transfer starts.
  Loop.Post([&] {
    Form.Firmware.Image5Click();
    Form.Firmware.SpeedButton39Click();
    Form.Firmware.SpeedButton40Click();
  });
  ASSERT_TRUE(Loop.RunUntil([&] { return Form.Firmware.Finished || !Errors.empty(); }, 60s));
  ASSERT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(Form.Model["Label17"].Text, "100%");
  // The first identification came from connecting, so a count above one can only come from a new
  // one.
  ASSERT_TRUE(Loop.RunUntil([&] { return Form.Ident.Identifications > 1; }, 20s))
      << "the controller is found again after the restart";
  // The simulator was started at 512000, so the link must be back at that rate.
  EXPECT_EQ(Form.Link.ModbusConnection1.CustomBaudRate(), 512000u);
  EXPECT_TRUE(simtest::ReadFile(Out) == Image);
  Form.FormClose();
}

TEST(FirmwareWithSimulator, CommandLineSendsTheImageAndWaitsForTheController) {
  simtest::TTempFolder Folder;
  const std::string Out = Folder / "received.bin";
  TSimRun Sim({"--firmware-out", Out});
  std::string Image(100 * 1024, '\0');
  for (std::size_t I = 0; I < Image.size(); ++I) Image[I] = static_cast<char>(I * 13 + I / 101);
  std::ofstream(Folder / "new.Bin", std::ios::binary) << Image;
  std::ofstream(Folder / "short.Bin", std::ios::binary) << "abc";
  // One byte more than the largest image, which is 2048001 bytes. The three bytes of short.Bin are
  // fewer than the four model bytes an image ends with, and missing.Bin is deliberately never
  // written.
  std::ofstream(Folder / "large.Bin", std::ios::binary) << std::string(2'048'002, '\x5A');
  std::ofstream(Folder / "unit.Bin", std::ios::binary) << "[Parametros]\npar1=220\n";

  std::ostringstream Text, Err;
  ASSERT_EQ(cli::RunFirmware({Folder / "new.Bin", Sim.Port(), 10}, Text, Err), 0) << Err.str();
  EXPECT_TRUE(simtest::ReadFile(Out) == Image);
  EXPECT_NE(Text.str().find("image new.Bin: 102400 bytes, model bytes "), std::string::npos)
      << Text.str();
  EXPECT_NE(Text.str().find("100% 102400/102400 bytes"), std::string::npos) << Text.str();
  EXPECT_NE(Text.str().find("controller back"), std::string::npos);

  // Refused by name before the controller is even looked for: nothing reaches its loader.
  std::filesystem::remove(Out);
  struct TCase {
    const char *File, *Says;
  };
  for (const TCase& C : {TCase{"short.Bin", "too short"}, TCase{"missing.Bin", "cannot read"},
                         TCase{"large.Bin", "larger than any firmware image"},
                         TCase{"unit.Bin", "is a text file"}}) {
    std::ostringstream Quiet, Why;
    EXPECT_EQ(cli::RunFirmware({Folder / C.File, Sim.Port(), 10}, Quiet, Why), 1) << C.File;
    EXPECT_NE(Why.str().find(C.File), std::string::npos) << Why.str();
    EXPECT_NE(Why.str().find(C.Says), std::string::npos) << Why.str();
    EXPECT_EQ(Quiet.str(), "") << C.File;
  }
  // The good transfer's output was removed above, so a file here would mean that a refused image
  // had been sent.
  EXPECT_FALSE(std::filesystem::exists(Out));
}
