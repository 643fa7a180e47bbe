#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace cli {

struct TCurveOptions {
  std::string Action;               // get or send
  std::string Quantity;             // get: temperature, pressure or fuel
  std::string File;                 // get: the sensor file to write; send: the one to send
  std::optional<std::string> Port;  // only this port instead of the whole list
  double TimeoutSeconds = 10;       // for finding the controller
  bool Force = false;               // send: points above the curve's top go as the top
};

// get: reads one sensor curve from the controller into a sensor file, as "Salvar Sensor"
// saves the curve on screen; the file takes the quantity's extension. send: writes a sensor
// file's curve to the quantity its extension names, as "Trasmitir" does, after saying which
// registers; a point above the curve's top is refused unless forced, and the read-back is
// checked against what the file holds.
int RunCurve(const TCurveOptions& Options, std::ostream& Out, std::ostream& Err);

}  // namespace cli
