// torvan: the suite's core without a window, for scripts and production lines.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_session.h"
#include "cli/curve_command.h"
#include "cli/firmware_command.h"
#include "cli/identify_command.h"
#include "cli/monitor_commands.h"
#include "cli/service_settings_command.h"
#include "cli/transfer_commands.h"
#include "modbus/serial_ports.h"

int main(int argc, char** argv) {
  CLI::App App{"Torvan-Series Suite command line"};
  App.require_subcommand(1);

  auto* Ports = App.add_subcommand("ports", "List the serial ports the connect button would scan");

  cli::TIdentifyOptions Identify;
  auto* IdentifyCmd = App.add_subcommand("identify", "Find the controller and print its identity");
  IdentifyCmd->add_option("--port", Identify.Port,
                          "Try only this port (a name under /dev, or a path)");
  IdentifyCmd->add_option("--timeout", Identify.TimeoutSeconds, "Give up after this many seconds")
      ->check(CLI::PositiveNumber);
  IdentifyCmd->add_flag("--json", Identify.Json, "Print one JSON object");

  cli::TTransferOptions Download;
  auto* DownloadCmd =
      App.add_subcommand("download", "Read the controller's parameters into a parameter file");
  DownloadCmd->add_option("-o,--output", Download.File, "The parameter file to write")->required();
  DownloadCmd->add_option("--port", Download.Port,
                          "Try only this port (a name under /dev, or a path)");
  DownloadCmd
      ->add_option("--timeout", Download.TimeoutSeconds,
                   "Give up finding the controller after this many seconds")
      ->check(CLI::PositiveNumber);

  cli::TTransferOptions Upload;
  auto* UploadCmd =
      App.add_subcommand("upload", "Send what differs in a parameter file to the controller");
  UploadCmd->add_option("file", Upload.File, "The parameter file to send")->required();
  UploadCmd->add_option("--port", Upload.Port, "Try only this port (a name under /dev, or a path)");
  UploadCmd
      ->add_option("--timeout", Upload.TimeoutSeconds,
                   "Give up finding the controller after this many seconds")
      ->check(CLI::PositiveNumber);

  const char* const PortHelp = "Try only this port (a name under /dev, or a path)";
  const char* const TimeoutHelp = "Give up finding the controller after this many seconds";
  auto Common = [&](CLI::App* Cmd, std::optional<std::string>& Port, double& Timeout) {
    Cmd->add_option("--port", Port, PortHelp);
    Cmd->add_option("--timeout", Timeout, TimeoutHelp)->check(CLI::PositiveNumber);
  };

  cli::TMonitorOptions Status;
  auto* StatusCmd = App.add_subcommand("status", "Read the controller's live status once");
  Common(StatusCmd, Status.Port, Status.TimeoutSeconds);
  StatusCmd->add_flag("--watch", Status.Watch, "Read it again every second until Ctrl+C");
  StatusCmd->add_flag("--json", Status.Json, "Print one JSON object per read");

  cli::TMonitorOptions Key;
  auto* KeyCmd = App.add_subcommand("key", "Press one of the controller's front-panel keys");
  Common(KeyCmd, Key.Port, Key.TimeoutSeconds);
  KeyCmd
      ->add_option("key", Key.Key,
                   "AUTO, MANUAL, INIBIDO, RESET, START, STOP, GEN-CLOSE, GEN-OPEN, MAINS-CLOSE "
                   "or MAINS-OPEN")
      ->required();

  cli::TMonitorOptions Clock;
  auto* ClockCmd = App.add_subcommand("clock", "Set the controller's clock to the PC's time");
  Common(ClockCmd, Clock.Port, Clock.TimeoutSeconds);
  ClockCmd->add_option("--set", Clock.Time, "This time instead: \"YYYY-MM-DD HH:MM:SS\"");

  cli::TMonitorOptions Log;
  auto* LogCmd = App.add_subcommand("log", "List the failure/warning or the event log");
  Common(LogCmd, Log.Port, Log.TimeoutSeconds);
  LogCmd->add_option("log", Log.Log, "failures or events")
      ->required()
      ->check(CLI::IsMember({"failures", "events"}));
  LogCmd->add_option("--csv", Log.Csv, "Also write the records to this CSV file");

  cli::TFirmwareOptions Firmware;
  auto* FirmwareCmd =
      App.add_subcommand("firmware", "Send a firmware image to the controller and wait for it");
  Common(FirmwareCmd, Firmware.Port, Firmware.TimeoutSeconds);
  FirmwareCmd->add_option("file", Firmware.File, "The firmware image (.Bin)")->required();

  cli::TCurveOptions Curve;
  auto* CurveCmd = App.add_subcommand("curve", "Read or send one analog sensor curve");
  CurveCmd->require_subcommand(1);
  auto* CurveGet = CurveCmd->add_subcommand("get", "Read a curve into a sensor file");
  Common(CurveGet, Curve.Port, Curve.TimeoutSeconds);
  CurveGet->add_option("quantity", Curve.Quantity, "temperature, pressure or fuel")
      ->required()
      ->check(CLI::IsMember({"temperature", "pressure", "fuel"}));
  CurveGet->add_option("-o,--output", Curve.File, "The sensor file to write")->required();
  auto* CurveSend = CurveCmd->add_subcommand(
      "send", "Send a sensor file's curve (.tsr, .psr, .fsr) and check its read-back");
  Common(CurveSend, Curve.Port, Curve.TimeoutSeconds);
  CurveSend->add_option("file", Curve.File, "The sensor file")->required();

  auto* ServiceCmd = App.add_subcommand("service", "Service writes to the controller");
  ServiceCmd->require_subcommand(1);
  const auto ServiceSettings = cli::AddServiceSettings(*ServiceCmd, Common);

  // Every sub-command that talks to a controller (all but the port list, defined above) can
  // end replies by their length.
  auto Talkers = App.get_subcommands([Ports, CurveCmd, ServiceCmd](CLI::App* C) {
    return C != Ports && C != CurveCmd && C != ServiceCmd;
  });
  Talkers.push_back(CurveGet);
  Talkers.push_back(CurveSend);
  for (auto* C : ServiceCmd->get_subcommands({})) Talkers.push_back(C);
  for (auto* Cmd : Talkers) {
    Cmd->add_flag("--fast", cli::LinkOptions().Fast,
                  "Fast framing: end each reply at its last byte when its length is known, "
                  "instead of waiting for the line to fall silent");
  }

  try {
    App.parse(argc, argv);
  } catch (const CLI::ParseError& E) {
    return App.exit(E);
  }

  try {
    if (*Ports) {
      std::vector<std::string> List;
      modbus::ListSerialPorts(List);
      for (const auto& P : List) std::cout << P << '\n';
      return 0;
    }
    if (*IdentifyCmd) return cli::RunIdentify(Identify, std::cout, std::cerr);
    if (*DownloadCmd) return cli::RunDownload(Download, std::cout, std::cerr);
    if (*UploadCmd) return cli::RunUpload(Upload, std::cout, std::cerr);
    if (*StatusCmd) return cli::RunStatus(Status, std::cout, std::cerr);
    if (*KeyCmd) return cli::RunKey(Key, std::cout, std::cerr);
    if (*ClockCmd) return cli::RunClock(Clock, std::cout, std::cerr);
    if (*LogCmd) return cli::RunLog(Log, std::cout, std::cerr);
    if (*FirmwareCmd) return cli::RunFirmware(Firmware, std::cout, std::cerr);
    if (*ServiceCmd) {
      if (const auto Code = ServiceSettings()) return *Code;
    }
    if (*CurveGet || *CurveSend) {
      Curve.Action = *CurveGet ? "get" : "send";
      return cli::RunCurve(Curve, std::cout, std::cerr);
    }
  } catch (const std::exception& E) {
    std::cerr << "torvan: " << E.what() << '\n';
    return 1;
  }
  return 0;
}
