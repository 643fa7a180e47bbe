// The connect button's scan and `torvan identify` against real torvan-sim processes on
// pseudo-terminals, found through TORVAN_SERIAL_PORTS as the suite finds them.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "loop/std_event_loop.h"
#include "modbus/serial_ports.h"
#include "sim_harness.h"
#include "suite/main_form.h"
#include "support/child_process.h"

using namespace std::chrono_literals;
using simtest::TSimRun;

namespace {

// Only the ports of TORVAN_SERIAL_PORTS, so the machine's own serial devices stay out of
// the test.
class TListedPorts : public app::TSystemPlatform {
 public:
  std::vector<std::string> SerialPorts() override {
    std::vector<std::string> Ports;
    // The sysfs folder does not exist, so no device of the machine is found there. The variable is
    // read again at each call, so the list follows its current value.
    modbus::ListSerialPorts(Ports, "/nonexistent-sysfs", std::getenv("TORVAN_SERIAL_PORTS"));
    return Ports;
  }
};

struct TScan {
  // Loop and Platform are declared before Form because Form is built from them; they are also
  // destroyed after it.
  loop::TStdEventLoop Loop;
  TListedPorts Platform;
  suite::TForm1 Form{Loop, Platform};

  explicit TScan(const std::string& Ports) {
    ::setenv("TORVAN_SERIAL_PORTS", Ports.c_str(), 1);
    // The variable has to be set before this point, because the form and the click may list the
    // ports. Setting it with overwrite replaces the value an earlier test left in this process.
    Form.FormCreate();
    Form.Link.BUTTON1Click();
  }
  bool Found(std::chrono::milliseconds Limit) {
    // Runs the loop until a controller has been identified or Limit has passed, and tells which by
    // its result.
    return Loop.RunUntil([&] { return Form.Ident.Identifications > 0; }, Limit);
  }
};

}  // namespace

TEST(ScanWithSimulators, SecondSpeedFindsTheControllerThatAnswersOnlyThere) {
  TSimRun Silent({"--silent"});
  TSimRun Fast({"--baud", "512000", "--model", "TorvanB", "--variant", "12", "--serial", "345",
                "--date", "2024-07-03"});
  // The list is separated by colons and the silent port comes first. The first pass runs at
  // 115200, where neither port answers, so only the pass at 512000 can find Fast.
  TScan Scan(Silent.Port() + ":" + Fast.Port());
  ASSERT_TRUE(Scan.Found(15s));
  EXPECT_EQ(Scan.Form.Link.ModbusConnection1.Port(), Fast.Port());
  EXPECT_EQ(Scan.Form.Link.ModbusConnection1.CustomBaudRate(), 512000u);
  EXPECT_EQ(Scan.Form.ComPort1.Port, Fast.Port());
  EXPECT_EQ(Scan.Form.Model["modulo"].Text, "TorvanB12-240703-00345");
  Scan.Form.FormClose();
}

TEST(ScanWithSimulators, PortHeldByAnotherProgramIsSkipped) {
  TSimRun Held({"--model", "TorvanD"});
  TSimRun Free({"--model", "TorvanC", "--variant", "3"});
  // Another program keeps the first port locked, as a terminal program would.
  testsupport::TChildProcess Holder(
      {"flock", Held.Port(), "sh", "-c", "echo locked; exec sleep 30"});
  // flock starts the shell only once it holds the lock, so this line proves the port is taken
  // before the scan begins. The sleep of 30 s outlasts the 10 s the scan is given.
  ASSERT_EQ(Holder.ReadLine(5s), "locked");
  TScan Scan(Held.Port() + ":" + Free.Port());
  ASSERT_TRUE(Scan.Found(10s));
  EXPECT_EQ(Scan.Form.Link.ModbusConnection1.Port(), Free.Port());
  EXPECT_EQ(Scan.Form.Ident.contrModel, "TorvanC");
  Scan.Form.FormClose();
  Holder.Stop();
}

TEST(TorvanCommand, IdentifyPrintsTheSimulatorsIdentity) {
  TSimRun Sim({"--model", "TorvanF", "--variant", "5", "--serial", "77", "--date", "2025-01-31"});
  testsupport::TChildProcess Cli(
      {TORVAN_CLI_PATH, "identify", "--port", Sim.Port(), "--json", "--timeout", "5"});
  // The wait is longer than the command's own limit of 5 s, so the command can finish and give its
  // reason before the test stops waiting.
  const auto Line = Cli.ReadLine(8s);
  // Line is dereferenced below, so the test must stop here when nothing was printed; the command's
  // error output then tells why.
  ASSERT_TRUE(Line) << Cli.Stderr();
  EXPECT_NE(Line->find("\"model\": \"TorvanF\""), std::string::npos) << *Line;
  EXPECT_NE(Line->find("\"caption\": \"TorvanF5-250131-00077\""), std::string::npos) << *Line;
  EXPECT_NE(Line->find("\"speed\": 115200"), std::string::npos) << *Line;
  // This is the raw wait status; zero means a normal exit with code 0.
  EXPECT_EQ(Cli.Wait(5s), 0);
}

TEST(TorvanCommand, IdentifyWithNothingAnsweringSaysSoAndExitsWithTwo) {
  TSimRun Sim({"--silent"});
  testsupport::TChildProcess Cli(
      {TORVAN_CLI_PATH, "identify", "--port", Sim.Port(), "--timeout", "1"});
  // Standard output stays empty; the message is looked for in the error output at the end.
  EXPECT_FALSE(Cli.ReadLine(5s));
  const auto Status = Cli.Wait(5s);
  ASSERT_TRUE(Status);
  // The exit code is meaningful only after a normal exit, not when a signal ended the command.
  EXPECT_TRUE(WIFEXITED(*Status));
  EXPECT_EQ(WEXITSTATUS(*Status), 2);
  EXPECT_NE(Cli.Stderr().find("no controller found"), std::string::npos);
}
