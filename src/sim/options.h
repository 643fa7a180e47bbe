#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "sim/identification.h"
#include "sim/loader_session.h"
#include "sim/server_binding.h"

namespace sim {

struct TSimOptions {
  bool Meter = false;  // be the reference power meter instead of a controller
  TIdentity Identity;
  bool SerialGiven = false;  // --serial wins over the state file's serial number
  TLineOptions Line;
  std::string StatePath;
  bool ResetState = false;  // a state file that cannot be read is replaced instead of kept
  std::string FirmwareOut;
  TLoaderFaults LoaderFaults;
  std::string LinkPath;
  // Serve through a network gateway as well: Modbus TCP, or RTU bytes over TCP, on this
  // port (0: one the system chooses), listening on Bind.
  std::optional<std::uint16_t> TcpPort;
  std::optional<std::uint16_t> RtuTcpPort;
  std::string Bind = "127.0.0.1";
  // The gateway passes this many queries, then holds the connection and answers nothing.
  std::optional<std::uint64_t> GatewayStallAfter;
  double Volts = 220.0;
  double Amps = 5.0;
  // Parameter words the controller clamps when they are written: word -> the most it takes.
  std::map<std::uint16_t, std::uint16_t> Clamps;
  // Meter: readings put over the ones above (any float, NaN and infinities too), and the
  // reads it refuses with an exception, by their start register.
  struct TMeterFloat {
    std::uint16_t Register;
    float Value;
  };
  std::vector<TMeterFloat> MeterFloats;
  std::vector<std::uint16_t> MeterRefusals;
};

// "18=220.25" (also "18=nan", "18=-inf"): a reading at an even or odd register below 99.
std::optional<TSimOptions::TMeterFloat> ParseMeterFloat(const std::string& Text);

inline constexpr std::uint32_t ControllerBaud = 115200;
inline constexpr std::uint32_t MeterBaud = 19200;

// "5=240": parameter word 5 keeps at most 240.
std::optional<std::pair<std::uint16_t, std::uint16_t>> ParseClamp(const std::string& Text);

// Parses the command line into Options. Returns -1 to go on, or the exit code after help
// was shown or a bad option was reported on stderr.
int ParseOptions(int Argc, const char* const* Argv, TSimOptions& Options);

}  // namespace sim
