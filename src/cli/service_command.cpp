/*
 * Offers the service writes as sub-commands and carries out the one given. One table ties each
 * command name to a box of the form and serves both registration and dispatch. The parser fills
 * Options.Value, which is checked before any connection, placed in the form's model and sent from
 * there by the box's name.
 */
#include "cli/service_command.h"

#include <CLI/CLI.hpp>

#include <chrono>

#include "cli/cli_session.h"
#include "factory/service_commands.h"

namespace cli {

namespace {

using namespace std::chrono_literals;

// A child and the box of the window whose "Enviar" button it presses.
struct TBoxCommand {
  const char* Name;
  const char* Box;
  const char* Help;
  const char* ValueHelp;
  bool Codes;  // its help names the service buttons' codes still to be confirmed
};
// A new row is enough to add a command and its dispatch. Names must differ, since the first match
// is the one run.
constexpr TBoxCommand BoxCommands[] = {
    {"code", "NumberBox4", "Send a command code to the controller's command register (20000)",
     "the code, 1..65535", true},
    {"serial", "NumberBox3", "Write the controller's serial number (register 49117)",
     "the serial number, 1..65535", false},
    {"hours", "NumberBox2", "Set the controller's hour meter (register 37541)",
     "the hours, 1..65535", false},
};

}  // namespace

// Exactly one child must be given, so the children have to be added to the returned command before
// parsing.
CLI::App* AddServiceCommand(CLI::App& App) {
  auto* Service = App.add_subcommand("service", "Service writes, as the factory pages send them");
  Service->require_subcommand(1);
  return Service;
}

// The children all bind the same Options.Value, which works because only one is accepted per run.
// The parser keeps a reference, so Options must live until parsing is done.
void AddServiceBoxCommands(CLI::App& Service, TServiceOptions& Options) {
  for (const TBoxCommand& C : BoxCommands) {
    auto* Child = Service.add_subcommand(C.Name, C.Help);
    Child
        ->add_option("value", Options.Value,
                     std::string(C.ValueHelp) +
                         " (a fraction is rounded to the nearest whole number, halves to even)")
        ->required();
    if (C.Codes) Child->footer(factory::UnconfirmedCodesHelp());
  }
}

// False means the child given is not in the table; Code is then left untouched, and the caller can
// try other commands.
bool RunServiceBox(const CLI::App& Service, const TServiceOptions& Options, std::ostream& Out,
                   std::ostream& Err, int& Code) {
  for (const CLI::App* Given : Service.get_subcommands()) {
    for (const TBoxCommand& C : BoxCommands) {
      if (Given->get_name() != C.Name) continue;
      Code = RunServiceBox(C.Box, Options, Out, Err);
      return true;
    }
  }
  return false;
}

int RunServiceBox(const char* Box, const TServiceOptions& Options, std::ostream& Out,
                  std::ostream& Err) {
  const factory::TNumberBox* B = factory::FindNumberBox(Box);
  if (!B) return 1;
  // The window would reset its box and send nothing; here nothing is even connected.
  if (!factory::BoxValue(Options.Value)) {
    Err << "torvan: the " << B->What << " must be a number from 1 to 65535, not \"" << Options.Value
        << "\"; nothing written\n";
    return 1;
  }
  TSession S(Options.Port);
  if (!S.Connect(
          std::chrono::milliseconds(static_cast<long long>(Options.TimeoutSeconds * 1000)))) {
    Err << "no controller found\n";
    return 2;
  }
  // SendBox is told only the box, so its text has to be in place first. Old failures are cleared
  // before the send, not after, to keep one the write itself records.
  S.Form.Model[B->Box].Text = Options.Value;
  S.Form.Requests.ClearFailure();
  const auto R = S.Form.Service.SendBox(B->Box);
  if (!R.Sent) {
    Err << "torvan: the link to " << S.Where() << " closed; nothing written\n";
    return 2;
  }
  if (!S.Finish(60s, "service", Err)) return 2;
  // Reached only after Finish succeeds. R.Value is printed, not the typed text, because the two
  // can differ: 2.5 is rounded to 2.
  Out << "wrote " << R.Value << " to register " << R.Register << " (" << B->What << ") of "
      << S.Where() << '\n';
  return 0;
}

}  // namespace cli
