#pragma once

// The machine's serial ports as a test sets them: the ports there are, each one's stable
// /dev/serial/by-id name, and those this user may not open, with the group that may. Mixed
// into whichever platform a test builds on.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

template <typename TBase>
class TScriptedPorts : public TBase {
 public:
  std::vector<std::string> Ports;
  std::map<std::string, std::string> Stable;  // port: its /dev/serial/by-id name
  std::map<std::string, std::string> Denied;  // port: the group that may open it
  std::vector<std::string> SerialPorts() override { return Ports; }
  std::string StableName(const std::string& Port) override {
    const auto It = Stable.find(Port);
    return It == Stable.end() ? "" : It->second;
  }
  std::optional<std::string> GroupToJoin(const std::string& Port) override {
    const auto It = Denied.find(Port);
    return It == Denied.end() ? std::nullopt : std::optional<std::string>(It->second);
  }
};

}  // namespace testsupport
