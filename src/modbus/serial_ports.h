#pragma once

#include <string>
#include <vector>

namespace modbus {

// The serial ports of this machine: the real serial devices that sysfs lists (legacy ttyS
// slots with no UART behind them left out), sorted by name, followed by the entries of the
// environment variable TORVAN_SERIAL_PORTS (paths separated by ':'), so that simulated
// controllers on pseudo-terminals are found like real ones. Names without '/' are device
// names under /dev; entries of the variable are paths and stay as they are.
void ListSerialPorts(std::vector<std::string>& Strings);

// The same, from a given sysfs class folder and variable value (for tests).
void ListSerialPorts(std::vector<std::string>& Strings, const std::string& SysClassTty,
                     const char* ExtraPorts);

// The device path of a port name: a name without '/' is /dev/NAME, a path is itself.
std::string PortPath(const std::string& Port);

// The adapter's stable name: the link in ByIdFolder (udev's /dev/serial/by-id, named after
// the adapter's maker, model and serial number) that leads to the port's device, or empty
// when none does. Unlike ttyUSBn, that name stays the same whichever adapter was plugged in
// first and whichever USB socket it went into.
std::string StableName(const std::string& Port,
                       const std::string& ByIdFolder = "/dev/serial/by-id");

}  // namespace modbus
