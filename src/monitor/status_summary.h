#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "params/parameter_image.h"

namespace monitor {

// One status read as the status page shows it, in words: the measurement rows of the model,
// the engine readings, the hour meter and the lamps that are lit. The command line prints it
// and the service report lays it out; both show the same texts.
struct TStatusSummary {
  struct TMeasurement {
    std::string Caption;              // "Rede F-F"
    std::vector<std::string> Values;  // one per phase shown: "220,5 V"
  };
  std::vector<TMeasurement> Measurements;
  // "speed" "1800 Rpm", "temperature" "85 ºC", ..., "hour meter" "00012:30".
  std::vector<std::pair<std::string, std::string>> Readings;
  std::vector<std::string> Lamps;  // lit, in the panel's order: "AUTO", "mains present"
};

// From the status words of Image (Registro) as the model of ModelCode lays them out; a model
// whose measurements are not shown has no measurement rows. Numbers take Decimal as their
// decimal separator: the window's comma, or the point the command line uses throughout.
TStatusSummary StatusSummary(const params::TParameterImage& Image, std::uint16_t ModelCode,
                             char Decimal = ',');

// A reading's or a lamp's name of the summary as a document for the customer gives it:
// "speed" is "rotação", "mains present" "rede presente"; a name it does not know stays as it is.
std::string InPortuguese(const std::string& Name);

// The lamps' names by status bit, in the panel's order.
struct TLampName {
  int Bit;
  const char* Name;
};
const std::vector<TLampName>& LampNames();

}  // namespace monitor
