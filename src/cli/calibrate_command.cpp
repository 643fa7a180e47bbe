/*
 * Runs one calibration step from the command line by driving the calibration page's own handlers.
 * The controller is connected first, then the meter; the page's button starts the reading, and the
 * code waits for the meter and afterwards for the controller's requests. Success is reported only
 * once the step's lamp is green. A request that cannot apply returns 1, and a link or step that
 * fails returns 2.
 */
#include "cli/calibrate_command.h"

#include <chrono>
#include <cstdint>

#include "app/controller_registers.h"
#include "cli/cli_session.h"
#include "factory/meter_reading.h"

namespace cli {

namespace {

using namespace std::chrono_literals;
using factory::TMeterCalibration;
// Every request ends within its link's time-out and retries; these only guard the unforeseen.
constexpr auto ProbeLimit = 5s;
// Bounds the wait for the meter's readings; ChainLimit bounds the wait for the controller's
// requests after them.
constexpr auto StepLimit = 10s;
constexpr auto ChainLimit = 30s;

// What differs between the two steps in checks and messages. First is used here just to name the
// registers; the page's handler does the writing.
struct TStep {
  const char* Quantity;
  const char* Lamp;
  const char* Unit;
  std::uint16_t First;  // controller register
};
constexpr TStep Voltage{"voltage", "ledV", "tenths of a volt", reg::ReferenceVoltages};
constexpr TStep Current{"current", "ledA", "tenths of an ampere", reg::ReferenceCurrents};

// The end is inclusive: start 100 with count 3 gives "100..102".
std::string Span(std::uint16_t Start, int Count) {
  return std::to_string(Start) + ".." + std::to_string(Start + Count - 1);
}

std::string Describe(const TMeterCalibration::TRefusal& R) {
  const std::string Registers = "input registers " + Span(R.Start, factory::meter::ReadingCount);
  switch (R.Reply) {
    case modbus::srNormalReply:
      // The exchange itself went well here, so the refusal lies in the values read and is
      // described from them.
      return factory::DescribeEn(R.Reading);
    case modbus::srExceptionReply:
      return "the meter refused " + Registers + " (exception " + std::to_string(R.ExceptionCode) +
             ")";
    case modbus::srNone:
      return "the meter did not answer " + Registers;
    default:
      return "the meter's reply to " + Registers + " was not valid";
  }
}

// Opens the meter's port and waits for its answer to the probe; false after saying why.
bool ConnectMeter(TSession& S, const std::string& Port, std::ostream& Err) {
  // The port has to be chosen before the button handler opens it.
  auto& C = S.Form.Calibration;
  auto& Link = S.Form.Meter.ModbusConnection3;
  C.Enter();
  C.PortaQxChange(Port);
  C.Button7Click();
  if (!Link.Active()) {
    Err << "torvan: cannot open the meter's port " << Port << ": "
        << (Link.LastOpenError().empty() ? "no reason given" : Link.LastOpenError()) << '\n';
    return false;
  }
  const auto& Lamp = S.Form.Model["ledQx"];
  // Grey means no verdict yet. A time-out leaves the lamp grey, so it ends in the same message as
  // a failed probe.
  S.Loop.RunUntil([&] { return Lamp.Fill != TMeterCalibration::Grey; }, ProbeLimit);
  if (Lamp.Fill == TMeterCalibration::Green) return true;
  Err << "torvan: the meter on " << Port << " did not answer (input registers "
      << Span(factory::meter::Probe, factory::meter::ProbeCount) << ")\n";
  return false;
}

}  // namespace

int RunCalibrate(const TCalibrateOptions& Options, std::ostream& Out, std::ostream& Err) {
  // Compares text, not pointers, because Quantity is a std::string; the match is exact, so
  // "Voltage" is not accepted.
  const TStep* Step = Options.Quantity == Voltage.Quantity   ? &Voltage
                      : Options.Quantity == Current.Quantity ? &Current
                                                             : nullptr;
  if (!Step) {
    Err << "torvan: calibrate wants voltage or current, not " << Options.Quantity << '\n';
    return 1;
  }
  TSession S(Options.Port);
  auto& F = S.Form;
  // The controller first: the scan closes the meter's link with every port it gives up on.
  if (!S.Connect(
          std::chrono::milliseconds(static_cast<long long>(Options.TimeoutSeconds * 1000)))) {
    Err << "no controller found\n";
    return 2;
  }
  // Needs the identification read by Connect, and comes before the meter's port is opened.
  if (Step == &Voltage && !factory::VoltageBlock(F.Ident.Hold[0])) {
    Err << "torvan: " << F.Model["modulo"].Text << " has no voltage calibration\n";
    return 1;
  }
  if (!ConnectMeter(S, Options.Meter, Err)) return 2;

  auto& C = F.Calibration;
  // Finish reports whatever failure is stored, so one left from connecting would be blamed on this
  // step.
  F.Requests.ClearFailure();
  if (Step == &Voltage) {
    C.Button8Click();
  } else {
    C.Button9Click();
  }
  // Finish waits for the controller's requests alone. The meter's part has to end first, or an
  // idle queue could be taken for a finished job.
  if (!S.Loop.RunUntil([&] { return !C.MeterWaiting(); }, StepLimit)) {
    Err << "torvan: calibrate " << Step->Quantity << " stopped: the meter did not finish\n";
    return 2;
  }
  if (C.LastRefusal) {
    Err << "torvan: calibrate " << Step->Quantity << " stopped: " << Describe(*C.LastRefusal)
        << "; nothing was written to the controller\n";
    return 2;
  }
  if (!S.Finish(ChainLimit, "calibrate", Err)) return 2;
  // Answered requests are not enough; the lamp carries the page's own verdict on the step.
  if (F.Model[Step->Lamp].Fill != TMeterCalibration::Green) {
    Err << "torvan: calibrate " << Step->Quantity << " stopped: the controller did not confirm "
        << "registers " << Span(Step->First, reg::ReferenceCount) << '\n';
    return 2;
  }
  // The three readings sit at indexes 1 to 3.
  const auto& Words = Step == &Voltage ? C.qxv : C.qxa;
  Out << Step->Quantity << ": " << Words[1] << ' ' << Words[2] << ' ' << Words[3] << " ("
      << Step->Unit << ") written to registers " << Span(Step->First, reg::ReferenceCount) << " of "
      << S.Where() << ", read from the meter on " << Options.Meter << '\n';
  return 0;
}

}  // namespace cli
