// torvan: the suite's core without a window, for scripts and production lines.
#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/backups_command.h"
#include "cli/calibrate_command.h"
#include "cli/cli_session.h"
#include "cli/compare_command.h"
#include "cli/curve_command.h"
#include "cli/firmware_command.h"
#include "cli/identify_command.h"
#include "cli/monitor_commands.h"
#include "cli/port_check.h"
#include "cli/report_command.h"
#include "cli/service_command.h"
#include "cli/service_settings_command.h"
#include "cli/show_command.h"
#include "cli/standard_outputs.h"
#include "cli/transfer_commands.h"
#include "cli/usage.h"
#include "cli/visible_stream.h"

namespace {

// The chosen sub-command, run; FailedCode is set to the code it fails with for trouble of its
// own (1, or 2 for compare, whose 1 means "different").
int Run(int argc, char** argv, int& FailedCode) {
  CLI::App App{"Torvan-Series Suite command line", "torvan"};
  cli::TCommandLine Line(App);
  // Exactly one sub-command per run: a bare "torvan" fails the parse, and the dispatch below can
  // stop at the first match.
  App.require_subcommand(1);

  auto* Ports = App.add_subcommand("ports", "List the serial ports the connect button would scan");

  // CLI11 keeps references to the option structs and fills them during the parse, so each must
  // stay in this scope until its command has run. A field whose option is not given keeps the
  // struct's default, such as Json = false.
  cli::TIdentifyOptions Identify;
  auto* IdentifyCmd = App.add_subcommand("identify", "Find the controller and print its identity");
  Line.AddTalker(IdentifyCmd, Identify.Port, Identify.TimeoutSeconds);
  IdentifyCmd->add_flag("--json", Identify.Json, "Print one JSON object");

  cli::TTransferOptions Download;
  auto* DownloadCmd =
      App.add_subcommand("download", "Read the controller's parameters into a parameter file");
  // AddOutput hands back the option, so required() can be chained where a command cannot do
  // without its file; the CSV outputs of log and compare leave it off.
  Line.AddOutput(DownloadCmd, "-o,--output", Download.File, "The parameter file to write")
      ->required();
  Line.AddTalker(DownloadCmd, Download.Port, Download.TimeoutSeconds);

  cli::TTransferOptions Upload;
  auto* UploadCmd =
      App.add_subcommand("upload", "Send what differs in a parameter file to the controller");
  UploadCmd->add_option("file", Upload.File, "The parameter file to send")->required();
  Line.AddTalker(UploadCmd, Upload.Port, Upload.TimeoutSeconds);
  UploadCmd->add_flag("--force", Upload.Force,
                      "Send values outside the file's or the controller's limits too");
  UploadCmd->add_flag("--no-backup", Upload.NoBackup,
                      "Send even when no as-found copy of the controller can be written");
  UploadCmd->add_flag("--no-verify", Upload.NoVerify, "Do not read back and check what was sent");

  // The status, key, clock and log commands share one options type but not one object, so what is
  // bound for one command never shows up in another's options.
  cli::TMonitorOptions Status;
  auto* StatusCmd = App.add_subcommand("status", "Read the controller's live status once");
  Line.AddTalker(StatusCmd, Status.Port, Status.TimeoutSeconds);
  StatusCmd->add_flag("--watch", Status.Watch,
                      "Read it again every second until Ctrl+C; a missed reply is counted on "
                      "stderr, and the watch ends (exit 2) when the link is gone or --timeout "
                      "seconds pass without a reply");
  StatusCmd->add_flag("--json", Status.Json, "Print one JSON object per read");

  cli::TMonitorOptions Key;
  auto* KeyCmd = App.add_subcommand("key", "Press one of the controller's front-panel keys");
  Line.AddTalker(KeyCmd, Key.Port, Key.TimeoutSeconds);
  // The names are listed in the help only. No membership check is attached, so the word goes to
  // RunKey as it was typed, unlike the log name below.
  KeyCmd
      ->add_option("key", Key.Key,
                   "AUTO, MANUAL, INIBIDO, RESET, START, STOP, GEN-CLOSE, GEN-OPEN, MAINS-CLOSE "
                   "or MAINS-OPEN")
      ->required();

  cli::TMonitorOptions Clock;
  auto* ClockCmd = App.add_subcommand("clock", "Set the controller's clock to the PC's time");
  Line.AddTalker(ClockCmd, Clock.Port, Clock.TimeoutSeconds);
  // Taken as plain text: the format in the help is not checked by the parser.
  ClockCmd->add_option("--set", Clock.Time, "This time instead: \"YYYY-MM-DD HH:MM:SS\"");

  cli::TMonitorOptions Log;
  auto* LogCmd = App.add_subcommand("log", "List the failure/warning or the event log");
  Line.AddTalker(LogCmd, Log.Port, Log.TimeoutSeconds);
  // transform, not check: IsMember then replaces the typed word with the listed spelling, so
  // "Events" reaches RunLog as "events". With check it would pass but keep its capitals.
  LogCmd->add_option("log", Log.Log, "failures or events")
      ->required()
      ->transform(CLI::IsMember({"failures", "events"}, CLI::ignore_case));
  Line.AddOutput(LogCmd, "--csv", Log.Csv, "Also write the records to this CSV file");

  cli::TFirmwareOptions Firmware;
  auto* FirmwareCmd =
      App.add_subcommand("firmware", "Send a firmware image to the controller and wait for it");
  Line.AddTalker(FirmwareCmd, Firmware.Port, Firmware.TimeoutSeconds);
  FirmwareCmd->add_option("file", Firmware.File, "The firmware image (.Bin)")->required();
  // The range applies to typed values only. RunFirmware looks for silence between waits of up to 1
  // s, so 0.5 can take about 1 s to be noticed.
  FirmwareCmd
      ->add_option("--loader-wait", Firmware.LoaderWaitSeconds,
                   "Seconds the controller's loader may stay silent before the transfer is "
                   "given up (default 30)")
      ->check(CLI::Range(0.5, 600.0));

  cli::TBackupsOptions Backups;
  auto* BackupsCmd =
      App.add_subcommand("backups", "List the as-found copies that uploads saved beforehand");
  Line.AddTalker(BackupsCmd, Backups.Port, Backups.TimeoutSeconds);

  cli::TCurveOptions Curve;
  // Both children write into the one Curve object, which works because exactly one of them must be
  // given. Action is not an option: it is filled in at the dispatch, from the child that was
  // parsed.
  auto* CurveCmd = App.add_subcommand("curve", "Read or send one analog sensor curve");
  CurveCmd->require_subcommand(1);
  auto* CurveGet = CurveCmd->add_subcommand("get", "Read a curve into a sensor file");
  Line.AddTalker(CurveGet, Curve.Port, Curve.TimeoutSeconds);
  // RunCurve compares the quantity letter for letter with its lower-case table, so the transform
  // is what makes "Fuel" work.
  CurveGet->add_option("quantity", Curve.Quantity, "temperature, pressure or fuel")
      ->required()
      ->transform(CLI::IsMember({"temperature", "pressure", "fuel"}, CLI::ignore_case));
  // The name given here may not be the one written: "-o pump" for temperature becomes pump.tsr in
  // RunCurve.
  Line.AddOutput(CurveGet, "-o,--output", Curve.File,
                 "The sensor file to write; it takes the quantity's extension")
      ->required();
  auto* CurveSend = CurveCmd->add_subcommand(
      "send", "Send a sensor file's curve (.tsr, .psr, .fsr) and check its read-back");
  Line.AddTalker(CurveSend, Curve.Port, Curve.TimeoutSeconds);
  // There is no quantity argument here because the extension picks the registers: a .psr file goes
  // to the pressure curve.
  CurveSend->add_option("file", Curve.File, "The sensor file")->required();
  // A point of 9500, for example, ends the send with exit 1 before any connection is made; with
  // this flag it goes as 9000.
  CurveSend->add_flag("--force", Curve.Force,
                      "Send points above the curve's top (9000, 900.0 ohm) as the top instead of "
                      "refusing the file");

  // Parameter sets as the editor shows them, and what differs between them.
  cli::TShowOptions Show;
  auto* ShowCmd =
      App.add_subcommand("show", "List a parameter set page by page as the editor shows it");
  Line.AddTalker(ShowCmd, Show.Port, Show.TimeoutSeconds);
  ShowCmd->add_option("file", Show.File,
                      "A parameter file; without it, the controller's parameters");
  ShowCmd->add_flag("--json", Show.Json, "Print one JSON object with raw and shown values");
  cli::TCompareOptions Compare;
  auto* CompareCmd = App.add_subcommand(
      "compare", "List the words that differ between two or three parameter sets (exit 1 if any)");
  Line.AddTalker(CompareCmd, Compare.Port, Compare.TimeoutSeconds);
  // One set alone or a fourth one is a usage error, caught before any file is opened.
  CompareCmd
      ->add_option(
          "sets", Compare.Sides,
          "Two or three parameter files or \"controller\"; with three, the first is the base")
      ->required()
      ->expected(2, 3);
  Line.AddOutput(CompareCmd, "--csv", Compare.Csv, "Also write the differences to this CSV file");
  // Like diff, compare says "different" with 1, so its usage errors take 2.
  Line.SetUsageExit(CompareCmd, 2);

  // Everything a service visit needs in one HTML file.
  cli::TReportOptions Report;
  auto* ReportCmd = App.add_subcommand(
      "report", "Write a service report: identity, parameters, status, both logs, link counters");
  Line.AddOutput(ReportCmd, "-o,--output", Report.File, "The HTML file to write")->required();
  ReportCmd->add_option("--against", Report.Against,
                        "Also list where the controller differs from this parameter file");
  Line.AddTalker(ReportCmd, Report.Port, Report.TimeoutSeconds);

  // torvan service: one child per service write of the factory pages.
  auto* ServiceCmd = cli::AddServiceCommand(App);
  // One Service object serves all the box commands, since a run takes only one of them.
  cli::TServiceOptions Service;
  cli::AddServiceBoxCommands(*ServiceCmd, Service);
  // The empty filter asks for every child that has been added; without an argument CLI11 lists
  // only those already parsed, which is none at this point. The loop has to stay before
  // AddServiceSettings, whose children get their talker options through the callback: CLI11 throws
  // when the same option name is added twice to a command.
  for (auto* Child : ServiceCmd->get_subcommands({}))
    Line.AddTalker(Child, Service.Port, Service.TimeoutSeconds);
  // The result is a callable, kept for after the parse. The callback holds Line by reference, so
  // it must not be used once Run has returned.
  const auto ServiceSettings = cli::AddServiceSettings(
      *ServiceCmd, [&Line](CLI::App* Child, std::optional<std::string>& Port, double& Timeout) {
        Line.AddTalker(Child, Port, Timeout);
      });

  cli::TCalibrateOptions Calibrate;
  auto* CalibrateCmd = App.add_subcommand(
      "calibrate", "One calibration step: the reference meter's readings to the controller");
  // Two ports are in play: this one is the controller's, while --meter names the reference meter's
  // and has to be given.
  Line.AddTalker(CalibrateCmd, Calibrate.Port, Calibrate.TimeoutSeconds);
  CalibrateCmd->add_option("quantity", Calibrate.Quantity, "voltage or current")
      ->required()
      ->transform(CLI::IsMember({"voltage", "current"}, CLI::ignore_case));
  CalibrateCmd->add_option("--meter", Calibrate.Meter, "The reference meter's port")->required();

  const int Parsed = Line.Parse(argc, argv, std::cout, std::cerr);
  // Taken before the early return, so that main also has the chosen command's code when the parse
  // itself ends the run.
  FailedCode = Line.ChosenFailureExit();
  // Zero or more is a finished exit code; a negative result means that a command is waiting to be
  // run.
  if (Parsed >= 0) return Parsed;

  try {
    // Listing the ports needs no chosen port, so it comes before the port check. An App tests true
    // once it has been parsed.
    if (*Ports) {
      cli::ListPorts(std::cout);
      return 0;
    }
    // One check for every command below; a nonzero code ends the run before any of them starts.
    if (const int Code = Line.CheckChosenPort(std::cerr)) return Code;
    if (*IdentifyCmd) return cli::RunIdentify(Identify, std::cout, std::cerr);
    if (*DownloadCmd) return cli::RunDownload(Download, std::cout, std::cerr);
    if (*UploadCmd) return cli::RunUpload(Upload, std::cout, std::cerr);
    if (*StatusCmd) return cli::RunStatus(Status, std::cout, std::cerr);
    if (*KeyCmd) return cli::RunKey(Key, std::cout, std::cerr);
    if (*ClockCmd) return cli::RunClock(Clock, std::cout, std::cerr);
    if (*LogCmd) return cli::RunLog(Log, std::cout, std::cerr);
    if (*FirmwareCmd) return cli::RunFirmware(Firmware, std::cout, std::cerr);
    if (*ShowCmd) return cli::RunShow(Show, std::cout, std::cerr);
    if (*CompareCmd) return cli::RunCompare(Compare, std::cout, std::cerr);
    if (*ReportCmd) return cli::RunReport(Report, std::cout, std::cerr);
    if (*BackupsCmd) return cli::RunBackups(Backups, std::cout, std::cerr);
    if (*CalibrateCmd) return cli::RunCalibrate(Calibrate, std::cout, std::cerr);
    if (*ServiceCmd) {
      // An empty result means the service child is not a settings one, and the search goes on to
      // RunServiceBox. A code of 0 is still a result, so success returns here too.
      if (const auto Code = ServiceSettings()) return *Code;
    }
    if (*CurveGet || *CurveSend) {
      // RunCurve refuses any other Action with exit 1, so this must be set before the call.
      Curve.Action = *CurveGet ? "get" : "send";
      return cli::RunCurve(Curve, std::cout, std::cerr);
    }
    // The return value says whether the child was a box command, and Code carries its exit code.
    // Kept apart, a success with 0 is not mistaken for "not handled".
    if (int Code = 0;
        *ServiceCmd && cli::RunServiceBox(*ServiceCmd, Service, std::cout, std::cerr, Code))
      return Code;
  } catch (const std::exception& E) {
    std::cerr << "torvan: " << E.what() << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Everything printed goes through here, so that every way out of Run checks it.
  cli::TStandardOutputs Outputs;
  // Holds a defined value from the start; Run replaces it as soon as the command line has been
  // parsed.
  int FailedCode = cli::ExitUsage;
  int Code;
  {
    // Names and values from controllers and files reach the terminal with their control
    // characters made visible, whatever command prints them; what the filter passes on is
    // checked above.
    cli::TVisibleStandardStreams Visible;
    // Visible lives only in this block, so its destructor has run before Finish is called on the
    // outputs.
    Code = Run(argc, argv, FailedCode);
  }
  // Both codes go in: the one the run ended with, and the one this command uses for trouble of its
  // own, which is 2 for compare because its 1 means "different".
  return Outputs.Finish(Code, FailedCode);
}
