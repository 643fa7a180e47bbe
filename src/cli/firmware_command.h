#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace cli {

struct TFirmwareOptions {
  std::string File;
  std::optional<std::string> Port;  // only this port instead of the whole list
  double TimeoutSeconds = 10;       // for finding the controller
  // The loader asks for the next chunk at once; this much silence means it will not.
  double LoaderWaitSeconds = 30;
};

// Identifies the controller, sends the image as the firmware page does, and waits until the
// controller answers the identification again after its restart. Once the link is found,
// every failure ends alike, exit 2: "firmware transfer stopped at N of M bytes: <cause>; the
// controller may hold a partial image: send the image again".
int RunFirmware(const TFirmwareOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace cli
