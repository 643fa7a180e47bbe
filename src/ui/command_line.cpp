/*
 * Answers the help and version options on standard output and gives back an exit status, or
 * nothing when the window should open. The arguments are read in order and the first match
 * decides, so "-v -h" prints the version. Other arguments pass without complaint.
 */
#include "ui/command_line.h"

#include <QCoreApplication>
#include <cstdio>
#include <string_view>

#include "ui/start_web_view.h"

namespace ui {

namespace {

constexpr const char* Help =
    "Usage: torvan-suite [OPTION]... [QT-OPTION]...\n"
    "Configure and service Torvan-series generator-set and transfer-switch controllers: the\n"
    "suite's window. Conectar scans the serial ports at 115200 and 512000 baud until a\n"
    "controller answers; then read its parameters, edit them page by page, send them back,\n"
    "save and open parameter files, watch it live, read its logs and update its firmware.\n"
    "The window speaks Portuguese.\n"
    "\n"
    "Options:\n"
    "  -h, --help       print this help and exit\n"
    "  -v, --version    print the version and the start page's browser module, and exit\n"
    "  -platform NAME   Qt's window system plugin (xcb, wayland, offscreen); Qt's other\n"
    "                   options are taken too\n"
    "\n"
    "Environment:\n"
    "  TORVAN_SERIAL_PORTS    more ports to scan after the machine's serial devices, paths\n"
    "                         separated by ':' (a simulator's pseudo-terminal)\n"
    "  TORVAN_SIMULATED_PORT  the start page notes that this port is a simulator's\n"
    "  TORVAN_WEB_HOST        host of the start page (default www.torvan.com.br)\n"
    "  TORVAN_HOME_HOST       host of the page loaded after a reconnection (default the same)\n"
    "  TORVAN_ONLINE_CHECK    'off': never on-line, the start page stays empty\n"
    "  TORVAN_WEBVIEW_MODULE  the browser module to load instead of the installed one\n";

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv) {
  for (int I = 1; I < argc; ++I) {
    const std::string_view A = argv[I];
    if (A == "-h" || A == "--help") {
      std::fputs(Help, stdout);
      // Output is buffered, so a failed write, to a full disk for instance, may show up just at
      // the flush; the status is then 1.
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (A == "-v" || A == "--version") {
      // The module's place depends on the program's own, which only the application knows.
      QCoreApplication App(argc, argv);
      // Ask for the path while App is alive. App exists in this branch alone because Qt allows one
      // application object at a time, and the window needs its own.
      const QString Module = WebViewModulePath();
      // The converted path is a temporary that lives until the printf statement ends, so its
      // pointer stays valid for the call.
      std::printf("torvan-suite %s\nweb view: %s\n", TORVAN_VERSION,
                  Module.isEmpty() ? "none (the start page shows its address as a link)"
                                   : Module.toLocal8Bit().constData());
      return std::fflush(stdout) == 0 ? 0 : 1;
    }
  }
  return std::nullopt;
}

}  // namespace ui
