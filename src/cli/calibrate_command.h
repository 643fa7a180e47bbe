#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace cli {

struct TCalibrateOptions {
  std::string Quantity;             // voltage or current
  std::string Meter;                // the reference meter's port
  std::optional<std::string> Port;  // only this port for the controller
  double TimeoutSeconds = 10;       // for finding the controller
};

// One calibration step as the calibration page does it: the meter's three readings in
// tenths to the controller's reference registers, confirmed by the controller.
int RunCalibrate(const TCalibrateOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace cli
