#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace cli {

struct TFirmwareOptions {
  std::string File;
  std::optional<std::string> Port;  // only this port instead of the whole list
  double TimeoutSeconds = 10;       // for finding the controller
};

// Identifies the controller, sends the image as the firmware page does, and waits until the
// controller answers the identification again after its restart.
int RunFirmware(const TFirmwareOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace cli
