#pragma once

#include <string>

#include "sim/controller.h"

namespace sim {

// The state file: the controller's memory as JSON, written after every write the suite
// makes so that tests and people can see exactly what arrived, and read back at start.
//
// Layout: "registers" maps register numbers (as text) to values for every persistent
// register (limits, parameters, curves, holidays, calibration, texts, service registers);
// "mode", "hour_meter_seconds", "maintenance_at_seconds", "starts", "password_on",
// "failure_log" and "event_log" ({"position", "count", "records"}) complete the memory.
// "model", "identification" and "texts" (the packed texts decoded) are there to be read;
// loading ignores them. A file may hold only some of the keys: the rest keep their values.

std::string StateJson(const TController& Controller);

// Fills Memory from Text on top of what it holds; false with the reason when the text is
// not such a file.
bool ParseState(const std::string& Text, TControllerMemory& Memory, std::string& Error);

enum class TLoadOutcome { Missing, Loaded, Malformed };

// Loads Path into Controller. A malformed file leaves the controller as it was (its
// factory settings) and says why in Message.
TLoadOutcome LoadStateFile(const std::string& Path, TController& Controller, std::string& Message);

// Replaces Path as a whole (a new file renamed over it), so a reader never sees half a file.
bool SaveStateFile(const std::string& Path, const TController& Controller, std::string& Error);

}  // namespace sim
