#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace app {

// The keys held at the moment of a click; hidden pages open only with certain ones held.
struct TModifiers {
  bool Ctrl = false;
  bool Alt = false;
  bool Shift = false;
};

// What the core asks of the machine it runs on, injected so that tests can script it.
class TPlatform {
 public:
  virtual ~TPlatform() = default;
  virtual std::vector<std::string> SerialPorts() = 0;
  // The adapter's stable name (/dev/serial/by-id/...) for a port of that list, or empty.
  virtual std::string StableName(const std::string& /*Port*/) { return ""; }
  // For a port this user may not open for lack of permission, the group to join.
  virtual std::optional<std::string> GroupToJoin(const std::string& /*Port*/) {
    return std::nullopt;
  }
  virtual std::string WorkingDirectory() = 0;
  virtual std::chrono::system_clock::time_point Now() = 0;

  // The file dialogs. Dialog names the dialog asking (the window keeps each one's folder),
  // Filter is "description|pattern" as the dialogs have always taken it. Nothing back means
  // the user cancelled; a machine without a window has no dialogs and always cancels.
  virtual std::optional<std::string> OpenFileDialog(const std::string& /*Dialog*/,
                                                    const std::string& /*Filter*/) {
    return std::nullopt;
  }
  virtual std::optional<std::string> SaveFileDialog(const std::string& /*Dialog*/,
                                                    const std::string& /*Filter*/) {
    return std::nullopt;
  }
  // A message the user must acknowledge (a file refused). A machine without a window has
  // nobody to show it to.
  virtual void ShowMessage(const std::string& /*Text*/) {}
  // A yes/no question to the user; a machine without a window has no one to answer, which
  // is a no.
  virtual bool Ask(const std::string& /*Title*/, const std::string& /*Question*/) { return false; }
  // The same question with answers that say what they do ("Descartar" / "Cancelar"); a
  // platform that cannot label its answers asks the plain way.
  virtual bool Confirm(const std::string& Title, const std::string& Question,
                       const std::string& /*Yes*/, const std::string& /*No*/) {
    return Ask(Title, Question);
  }
};

// The real machine.
class TSystemPlatform : public TPlatform {
 public:
  std::vector<std::string> SerialPorts() override;
  std::string StableName(const std::string& Port) override;
  std::optional<std::string> GroupToJoin(const std::string& Port) override;
  std::string WorkingDirectory() override;
  std::chrono::system_clock::time_point Now() override { return std::chrono::system_clock::now(); }
};

}  // namespace app
