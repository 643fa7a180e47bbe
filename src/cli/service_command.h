#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace CLI {
class App;
}

namespace cli {

struct TServiceOptions {
  std::optional<std::string> Port;  // only this port instead of the whole list
  double TimeoutSeconds = 10;       // for finding the controller
  std::string Value;                // the number as it would be typed into the page's box
};

// `torvan service`: the parent of the service writes, each a child that writes what the
// matching button of the window writes. Returns the parent, so that further children can join.
CLI::App* AddServiceCommand(CLI::App& App);
// The children `code N`, `serial N` and `hours N`; their --port and --timeout are left to
// the caller, like every other sub-command's.
void AddServiceBoxCommands(CLI::App& Service, TServiceOptions& Options);

// Runs the child of Service that was given; false (with Code untouched) when it was none of
// these. Exit codes: 0 written, 1 a value the box would not send, 2 no controller or no reply.
bool RunServiceBox(const CLI::App& Service, const TServiceOptions& Options, std::ostream& Out,
                   std::ostream& Err, int& Code);

// One number box's button, by the box's name, with the number typed in it.
int RunServiceBox(const char* Box, const TServiceOptions& Options, std::ostream& Out,
                  std::ostream& Err);

}  // namespace cli
