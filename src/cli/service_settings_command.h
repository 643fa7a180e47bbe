#pragma once

#include <CLI/CLI.hpp>

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// The writes of the customization, redundant-mode, network and advanced pages, for service
// scripts: each does what its button does, after the same checks, and says what it wrote
// (never a password).
struct TServiceSettingOptions {
  // starts, password, maintenance-done, display, wifi or partner.
  std::string Action;
  std::vector<std::string> Values;  // the sub-command's arguments, in order
  std::optional<std::string> Port;
  double TimeoutSeconds = 10;
};

int RunServiceSetting(const TServiceSettingOptions& Options, std::ostream& Out, std::ostream& Err,
                      std::istream& In);

// --port and --timeout, as every sub-command that talks to a controller takes them.
using TCommonOptions = std::function<void(CLI::App*, std::optional<std::string>&, double&)>;
// Adds starts, password set, maintenance-done, display, wifi and partner to Service. The
// result runs the one of them that was given (its exit code), or gives nothing when none was.
std::function<std::optional<int>()> AddServiceSettings(CLI::App& Service,
                                                       const TCommonOptions& Common);

}  // namespace cli
