// torvan calibrate against a simulated controller and a simulated reference meter: what the
// controller received, from its state file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/calibrate_command.h"
#include "sim_harness.h"

using simtest::TSimRun;
using simtest::TTempFolder;

namespace {

// One run of the command: what shapes the two simulators, then the exit code, registers and
// message it must leave. Failing rows list registers too, so they also prove that a failed run
// wrote nothing.
struct TCase {
  const char* Name;
  const char* Model;
  const char* Quantity;
  std::vector<std::string> MeterArgs;
  int Code;
  std::vector<int> Registers;  // 6001..6003 or 6007..6009 afterwards (0: never written)
  const char* Said;            // in the output when it worked, in the error otherwise
};

// Found by googletest through argument-dependent lookup, so a failing case is shown by its name.
void PrintTo(const TCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class CalibrateCommand : public testing::TestWithParam<TCase> {};

// Reads the controller's registers from its state file, keyed by register number as decimal text.
// A missing file gives an empty map, because a controller that was never written to may have left
// none; a file without "registers" throws and fails the test.
std::map<std::string, int> Registers(const std::string& State) {
  if (!std::filesystem::exists(State)) return {};
  return nlohmann::json::parse(simtest::ReadFile(State))
      .at("registers")
      .get<std::map<std::string, int>>();
}

}  // namespace

TEST_P(CalibrateCommand, WritesWhatTheMeterReadsOrNothing) {
  const auto& C = GetParam();
  // Declared before the simulators, so it outlives the controller that keeps its state file there.
  TTempFolder Folder;
  const std::string State = Folder / "state.json";
  TSimRun Controller({"--model", C.Model, "--state", State});
  std::vector<std::string> MeterArgs = {"--meter"};
  MeterArgs.insert(MeterArgs.end(), C.MeterArgs.begin(), C.MeterArgs.end());
  TSimRun Meter(MeterArgs);

  std::ostringstream Out, Err;
  const int Code = cli::RunCalibrate({C.Quantity, Meter.Port(), Controller.Port(), 10}, Out, Err);
  EXPECT_EQ(Code, C.Code) << Err.str();
  EXPECT_NE((C.Code == 0 ? Out : Err).str().find(C.Said), std::string::npos)
      << Out.str() << Err.str();
  const int First = std::string(C.Quantity) == "voltage" ? 6001 : 6007;
  // The controller simulator still exists here, so its state file must hold the write by the time
  // RunCalibrate returns.
  const auto Held = Registers(State);
  for (int K = 0; K < 3; ++K) {
    const auto It = Held.find(std::to_string(First + K));
    // A register absent from the file counts as 0, which is what the failing rows expect.
    EXPECT_EQ(It == Held.end() ? 0 : It->second, C.Registers[K]) << First + K;
  }
}

// With --volts 230 the meter gives 230 times the square root of 3, 398.37 V between phases, hence
// 3984; register 88 is overridden with 400.5 V for the third phase. Currents of 5.25 A and 5.75 A
// are 52.5 and 57.5 tenths and become 52 and 58. 7000 A would be 70000 tenths, above the 65535 a
// register holds. A model without the requested calibration ends with code 1, a meter that gives
// no usable reading with code 2. Registers 50..51 are asked before the voltages, so a silent meter
// fails there.
INSTANTIATE_TEST_SUITE_P(
    Steps, CalibrateCommand,
    testing::Values(
        // 220.25 V and 220.75 V in tenths are halves: they go to the even neighbour.
        TCase{"PhaseVoltsTorvanC",
              "TorvanC",
              "voltage",
              {"--meter-float", "16=220.0", "--meter-float", "18=220.25", "--meter-float",
               "20=220.75"},
              0,
              {2200, 2202, 2208},
              "voltage: 2200 2202 2208 (tenths of a volt) written to registers 6001..6003"},
        TCase{"LineVoltsTorvanB",
              "TorvanB",
              "voltage",
              {"--volts", "230", "--meter-float", "88=400.5"},
              0,
              {3984, 3984, 4005},
              "3984 3984 4005"},
        TCase{"CurrentTorvanD",
              "TorvanD",
              "current",
              {"--amps", "4.5", "--meter-float", "24=5.25", "--meter-float", "26=5.75"},
              0,
              {45, 52, 58},
              "current: 45 52 58 (tenths of an ampere) written to registers 6007..6009"},
        TCase{"CurrentHalden", "Halden", "current", {}, 0, {50, 50, 50}, "50 50 50"},
        TCase{"NoVoltageOnHalden",
              "Halden",
              "voltage",
              {},
              1,
              {0, 0, 0},
              "has no voltage calibration"},
        TCase{"NotANumber",
              "TorvanC",
              "voltage",
              {"--meter-float", "18=nan"},
              2,
              {0, 0, 0},
              "phase 2 reading is not a number"},
        TCase{"Infinite",
              "TorvanC",
              "current",
              {"--meter-float", "26=-inf"},
              2,
              {0, 0, 0},
              "phase 3 reading is not a number"},
        TCase{"TooLarge",
              "TorvanC",
              "current",
              {"--meter-float", "22=7000"},
              2,
              {0, 0, 0},
              "does not fit a register"},
        TCase{"Refused",
              "TorvanC",
              "current",
              {"--meter-refuse", "22"},
              2,
              {0, 0, 0},
              "the meter refused input registers 22..27 (exception 2)"},
        TCase{"SilentMeter",
              "TorvanC",
              "voltage",
              {"--silent"},
              2,
              {0, 0, 0},
              "did not answer (input registers 50..51)"},
        TCase{"MeterAtAnotherSpeed",
              "TorvanC",
              "voltage",
              {"--baud", "9600"},
              2,
              {0, 0, 0},
              "did not answer"}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// Both runs must end with code 2 and blame the meter's port, whatever the reason it could not be
// opened.
TEST(CalibrateCommandPorts, AMeterPortThatCannotBeOpenedIsNamed) {
  TTempFolder Folder;
  TSimRun Controller({});
  std::ostringstream Out, Err;
  // Nothing was created under this name in the test's own folder, so opening it fails.
  const std::string Missing = Folder / "no-meter";
  EXPECT_EQ(cli::RunCalibrate({"current", Missing, Controller.Port(), 10}, Out, Err), 2);
  EXPECT_NE(Err.str().find("cannot open the meter's port " + Missing), std::string::npos)
      << Err.str();
  // The controller's own port is taken by the controller's link.
  std::ostringstream Out2, Err2;
  EXPECT_EQ(cli::RunCalibrate({"current", Controller.Port(), Controller.Port(), 10}, Out2, Err2),
            2);
  EXPECT_NE(Err2.str().find("cannot open the meter's port"), std::string::npos) << Err2.str();
}
