// torvan: the suite's core without a window, for scripts and production lines.
#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "cli/identify_command.h"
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
  } catch (const std::exception& E) {
    std::cerr << "torvan: " << E.what() << '\n';
    return 1;
  }
  return 0;
}
