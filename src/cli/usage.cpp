/*
 * Builds the parts of the command line that sub-commands share and turns parse results into
 * messages and exit codes. Sub-commands are registered first through AddTalker, AddOutput and
 * SetUsageExit, which record what later steps need. Parse then runs CLI11 and returns -1 to go on;
 * only after that can CheckChosenPort and ChosenFailureExit tell which sub-command was chosen. A
 * refused output path sets a flag during parsing that shortens the error message.
 */
#include "cli/usage.h"

#include <cstdio>
#include <memory>

#include "cli/checked_values.h"
#include "cli/cli_session.h"
#include "cli/port_check.h"

namespace cli {

namespace {

// A tenth of a second is about the least in which one controller can answer; more than an
// hour is a typo (and would overflow the loop's clock for "1e10").
constexpr double MinTimeout = 0.1;
constexpr double MaxTimeout = 3600;

// Problem is captured by reference and written while parsing, so it must outlive the validator. An
// empty string from the check means the path is accepted.
CLI::Validator WritableFile(bool& Problem) {
  return CLI::Validator(
      [&Problem](std::string& Path) {
        std::string Why = OutputPathProblem(Path);
        if (!Why.empty()) Problem = true;
        return Why;
      },
      "FILE");
}

// "torvan curve get".
std::string PathOf(const CLI::App* App) {
  std::string Path = App->get_name();
  // Parents are put in front one by one: "get" becomes "curve get", then "torvan curve get".
  for (const CLI::App* P = App->get_parent(); P; P = P->get_parent())
    Path = P->get_name() + " " + Path;
  return Path;
}

std::string SubcommandNames(const CLI::App* App) {
  std::string Names;
  // The filter that accepts everything is needed: without one, CLI11 returns only the sub-commands
  // that were parsed, not those defined.
  for (const CLI::App* C : App->get_subcommands([](const CLI::App*) { return true; }))
    Names += (Names.empty() ? "" : ", ") + C->get_name();
  return Names;
}

}  // namespace

const char* const HelpFooter =
    "Exit codes:\n"
    "  0    done\n"
    "  1    usage error, value out of range, or a file that cannot be read, written or sent\n"
    "  2    no controller found, a port that cannot be used, or the controller stopped\n"
    "  3    a parameter file of another controller variant\n"
    "  4    refused by the controller: a manual key outside MANUAL, or words an upload\n"
    "       sent that the controller did not take\n"
    "  130  interrupted by Ctrl+C\n"
    "compare, like diff: 0 the same, 1 different, 2 anything that went wrong\n"
    "Ports: the machine's serial devices, then the paths in the environment variable\n"
    "TORVAN_SERIAL_PORTS (separated by ':'), such as a simulator's pseudo-terminal.\n"
    "A port may also be a network gateway: tcp://HOST[:PORT] (Modbus TCP, port 502 when\n"
    "left out) or rtu+tcp://HOST:PORT (RTU bytes passed through); an IPv6 address goes in\n"
    "brackets, tcp://[::1]:1502. A gateway is tried once, at the speed set on the gateway.";

// The range doubles as the type text in the help: 0.1 and 3600 give "0.1..3600". Unit is kept as a
// pointer, so it must outlive the validator, as a string literal does.
CLI::Validator NumberIn(double Min, double Max, const char* Unit) {
  char Description[64];
  std::snprintf(Description, sizeof Description, "%g..%g", Min, Max);
  return CLI::Validator(
      [Min, Max, Unit](std::string& Text) { return NumberProblem(Text, Min, Max, Unit); },
      Description);
}

TCommandLine::TCommandLine(CLI::App& App) : FApp(App) {
  // Must come before options and sub-commands are added: CLI11 applies these defaults to options
  // created later, and a sub-command copies them from its parent when it is created. The help then
  // shows each variable's initial value.
  FApp.option_defaults()->always_capture_default();
  FApp.set_version_flag("--version", std::string("torvan ") + TORVAN_VERSION);
  FApp.footer(HelpFooter);
}

// Keeps the address of Port, not its value, because the text is filled in only by parsing. The
// caller's variable must live until CheckChosenPort has run.
void TCommandLine::AddTalker(CLI::App* Command, std::optional<std::string>& Port,
                             double& TimeoutSeconds) {
  Command->add_option(
      "--port", Port,
      "Try only this port (a name under /dev, a path, tcp://HOST[:PORT] or rtu+tcp://HOST:PORT)");
  Command
      ->add_option("--timeout", TimeoutSeconds,
                   "Give up finding the controller after this many seconds")
      ->type_name("SECONDS")
      ->check(NumberIn(MinTimeout, MaxTimeout, "seconds"));
  // The link options are bound to what LinkOptions() returns rather than to variables of the
  // caller, so sub-commands added here share one set.
  Command->add_flag("--fast", LinkOptions().Fast,
                    "Fast framing: end each reply at its last byte when its length is known, "
                    "instead of waiting for the line to fall silent");
  Command
      ->add_option("--retries", LinkOptions().Tries,
                   "Send each request up to this many times on a noisy line (the window: "
                   "Tentativas on its start page)")
      ->type_name("N")
      ->check(CLI::Range(1, 10));
  Command->add_flag("--trace", LinkOptions().Trace,
                    "Print every frame of the controller link on stderr as it settles, and the "
                    "link's counters at the end");
  Command->add_flag("--stats", LinkOptions().Stats,
                    "Print the controller link's counters on stderr at the end");
  FTalkers.push_back({Command, &Port});
}

// A refused path fails the parse and also sets FPathProblem, which UsageError reads to leave out
// the usage text.
CLI::Option* TCommandLine::AddOutput(CLI::App* Command, const std::string& Name, std::string& File,
                                     const std::string& Help) {
  return Command->add_option(Name, File, Help)->check(WritableFile(FPathProblem));
}

CLI::Option* TCommandLine::AddOutput(CLI::App* Command, const std::string& Name,
                                     std::optional<std::string>& File, const std::string& Help) {
  return Command->add_option(Name, File, Help)->check(WritableFile(FPathProblem));
}

int TCommandLine::Parse(int Argc, const char* const* Argv, std::ostream& Out, std::ostream& Err) {
  // Every command's help ends with the exit codes and where ports come from, after what a
  // command says of its own.
  std::vector<CLI::App*> Pending = {&FApp};
  // Walks the whole tree of commands with an explicit stack, so nested sub-commands get the footer
  // too.
  while (!Pending.empty()) {
    CLI::App* A = Pending.back();
    Pending.pop_back();
    const std::string Own = A->get_footer();
    // Skips a footer that already holds the text, such as the one the constructor gave the top
    // command, so that it is not printed twice.
    if (Own.find(HelpFooter) == std::string::npos)
      A->footer(Own.empty() ? std::string(HelpFooter) : Own + "\n\n" + HelpFooter);
    for (CLI::App* C : A->get_subcommands([](const CLI::App*) { return true; }))
      Pending.push_back(C);
  }
  // Help and version requests are exceptions derived from ParseError, so they must be caught
  // before it; otherwise they would be reported as usage errors.
  try {
    FApp.parse(Argc, Argv);
  } catch (const CLI::CallForHelp& E) {
    return FApp.exit(E, Out, Err);
  } catch (const CLI::CallForAllHelp& E) {
    return FApp.exit(E, Out, Err);
  } catch (const CLI::CallForVersion& E) {
    return FApp.exit(E, Out, Err);
  } catch (const CLI::ParseError& E) {
    return UsageError(E, Err);
  }
  return -1;
}

// Prints the error in terms of the deepest sub-command reached and returns the exit code
// registered for it, or ExitUsage.
int TCommandLine::UsageError(const CLI::ParseError& E, std::ostream& Err) const {
  // The sub-command the error concerns: the last one named.
  const CLI::App* Command = &FApp;
  while (!Command->get_subcommands().empty()) Command = Command->get_subcommands().back();
  // False when a command that needs a sub-command got none, as in "torvan curve" alone.
  const bool Chosen =
      Command->get_require_subcommand_min() == 0 || !Command->get_subcommands().empty();
  if (!Chosen) {
    // A leftover word is taken for a mistyped name: "torvan curve gte" reports "gte" and lists
    // what "torvan curve" knows. A word starting with '-' is an option, so the general message is
    // used instead.
    const auto Left = Command->remaining();
    if (!Left.empty() && !Left.front().empty() && Left.front()[0] != '-') {
      Err << "torvan: unknown sub-command \"" << Left.front() << "\"";
    } else {
      Err << "torvan: a sub-command is needed";
    }
    Err << "; " << PathOf(Command) << " knows " << SubcommandNames(Command) << '\n';
  } else {
    Err << "torvan: " << E.what() << '\n';
  }
  // A path that cannot be written is no misuse of the command: the usage would only hide
  // the reason.
  if (!FPathProblem) {
    // make_usage belongs to CLI::Formatter, not to its base class, so with another kind of
    // formatter the usage is left out.
    if (const auto F = std::dynamic_pointer_cast<CLI::Formatter>(Command->get_formatter()))
      Err << F->make_usage(Command, PathOf(Command));
    Err << "\"" << PathOf(Command) << " --help\" lists the options.\n";
  }
  for (const auto& U : FUsageExits) {
    if (U.Command == Command) return U.Code;
  }
  return ExitUsage;
}

int TCommandLine::ChosenFailureExit() const {
  // Relies on parsed(), so before Parse it finds nothing and returns ExitUsage.
  for (const auto& U : FUsageExits) {
    if (U.Command->parsed()) return U.Code;
  }
  return ExitUsage;
}

int TCommandLine::CheckChosenPort(std::ostream& Err) const {
  // Only the first parsed talker is checked. A sub-command not added through AddTalker needs no
  // port and gives 0.
  for (const auto& T : FTalkers) {
    if (T.Command->parsed()) return CheckPorts(*T.Port, Err);
  }
  return 0;
}

}  // namespace cli
