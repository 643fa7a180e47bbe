#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// Exit code of a command line that cannot be carried out as written: a usage error, an
// unknown sub-command, a value out of range.
inline constexpr int ExitUsage = 1;

// What --help says below the options of every command.
extern const char* const HelpFooter;

// The checks every sub-command's options go through, kept in one place so that a sub-command
// added later gets them by using these helpers.
class TCommandLine {
 public:
  explicit TCommandLine(CLI::App& App);

  // --port, --timeout (a number of seconds in range) and --fast for a sub-command that talks
  // to a controller; its port is looked at by CheckPorts before the wait for a controller.
  void AddTalker(CLI::App* Command, std::optional<std::string>& Port, double& TimeoutSeconds);
  // A file the sub-command writes; refused while parsing when it cannot be written there
  // (folder missing or read-only, a directory, a device).
  CLI::Option* AddOutput(CLI::App* Command, const std::string& Name, std::string& File,
                         const std::string& Help);
  CLI::Option* AddOutput(CLI::App* Command, const std::string& Name,
                         std::optional<std::string>& File, const std::string& Help);

  // A sub-command whose exit codes give 1 another meaning ("different") reports its usage
  // errors with Code instead.
  void SetUsageExit(CLI::App* Command, int Code) { FUsageExits.push_back({Command, Code}); }
  // After Parse: the code the chosen sub-command fails with for reasons of its own making,
  // such as an output it could not write (ExitUsage, or what SetUsageExit gave it).
  int ChosenFailureExit() const;

  // Parses; -1 to go on, or the exit code after help, the version or a usage error was
  // printed (usage errors on Err with the usage of the sub-command they concern).
  int Parse(int Argc, const char* const* Argv, std::ostream& Out, std::ostream& Err);
  // After Parse: 0, or the exit code after naming what is wrong with the chosen sub-command's
  // port (or the lack of any port to scan).
  int CheckChosenPort(std::ostream& Err) const;

 private:
  int UsageError(const CLI::ParseError& E, std::ostream& Err) const;

  struct TTalker {
    CLI::App* Command;
    std::optional<std::string>* Port;
  };
  struct TUsageExit {
    const CLI::App* Command;
    int Code;
  };
  CLI::App& FApp;
  std::vector<TTalker> FTalkers;
  std::vector<TUsageExit> FUsageExits;
  bool FPathProblem = false;  // an output path was refused while parsing
};

// A validator for a number from Min to Max; its message names the unit.
CLI::Validator NumberIn(double Min, double Max, const char* Unit);

}  // namespace cli
