/*
 * Answers the core's questions about the real machine, passing port queries to the modbus
 * functions and the folder query to std::filesystem.
 */
#include "app/platform.h"

#include <filesystem>
#include <system_error>

#include "modbus/port_permission.h"
#include "modbus/serial_ports.h"

namespace app {

std::vector<std::string> TSystemPlatform::SerialPorts() {
  std::vector<std::string> Ports;
  modbus::ListSerialPorts(Ports);
  return Ports;
}

std::string TSystemPlatform::StableName(const std::string& Port) {
  return modbus::StableName(Port);
}

std::optional<std::string> TSystemPlatform::GroupToJoin(const std::string& Port) {
  return modbus::GroupToJoin(Port);
}

std::string TSystemPlatform::WorkingDirectory() {
  std::error_code Ec;
  // With an error_code a working directory that cannot be determined gives an empty string, not an
  // exception.
  auto P = std::filesystem::current_path(Ec);
  return Ec ? std::string() : P.string();
}

}  // namespace app
