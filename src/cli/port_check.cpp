#include "cli/port_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "cli/transfer_commands.h"
#include "modbus/network_address.h"
#include "modbus/port_permission.h"
#include "modbus/posix_serial_device.h"
#include "modbus/serial_ports.h"

namespace cli {

namespace {

// Why the port cannot be used, or empty. It is opened as the link opens it (exclusive use)
// and closed again at once.
std::string PortProblem(const std::string& Port) {
  // A gateway is tried when the link connects, where a refusal or an unknown host is named.
  if (modbus::IsNetworkAddress(Port)) {
    std::string Error;
    if (modbus::ParseNetworkAddress(Port, &Error)) return "";
    return Error.substr(Port.size() + 2);
  }
  const std::string Path = modbus::PortPath(Port);
  struct stat St {};
  if (::stat(Path.c_str(), &St) != 0) {
    if (errno == ENOENT) return "does not exist";
    return std::strerror(errno);
  }
  if (S_ISDIR(St.st_mode)) return "is a directory, not a serial port";
  if (!S_ISCHR(St.st_mode)) return "is not a terminal device";
  std::string Error;
  if (modbus::TPosixSerialDevice::Open(Path, &Error)) return "";
  if (const auto Group = modbus::GroupToJoin(Port)) return PermissionAdvice(*Group);
  // The device says "<path>: <reason>"; the port is named by the caller.
  const auto Colon = Error.rfind(": ");
  std::string Reason = Colon == std::string::npos ? Error : Error.substr(Colon + 2);
  // TIOCEXCL of another program refuses everyone but root with EBUSY.
  if (Reason == std::strerror(EBUSY)) Reason = "in use by another program";
  if (Reason.rfind("not ", 0) == 0) Reason = "is " + Reason;
  return Reason;
}

}  // namespace

std::string PermissionAdvice(const std::string& Group) {
  return "permission denied: serial ports are for the members of the group " + Group +
         ", which you are not in; add yourself with 'sudo usermod -aG " + Group +
         " $USER', then log out and in again";
}

void ListPorts(std::ostream& Out) {
  std::vector<std::string> Ports;
  modbus::ListSerialPorts(Ports);
  ListPorts(Ports, "/dev/serial/by-id", Out);
}

void ListPorts(const std::vector<std::string>& Ports, const std::string& ByIdFolder,
               std::ostream& Out) {
  for (const auto& Port : Ports) {
    Out << Port;
    if (const std::string Stable = modbus::StableName(Port, ByIdFolder); !Stable.empty())
      Out << "  " << Stable;
    if (const auto Group = modbus::GroupToJoin(Port))
      Out << "  (permission denied: join the group " << *Group << ")";
    Out << '\n';
  }
}

int CheckPorts(const std::optional<std::string>& Port, std::ostream& Err) {
  std::vector<std::string> Scan;
  if (!Port) modbus::ListSerialPorts(Scan);
  return CheckPorts(Port, Scan, Err);
}

int CheckPorts(const std::optional<std::string>& Port, const std::vector<std::string>& Scan,
               std::ostream& Err) {
  if (Port) {
    const std::string Problem = PortProblem(*Port);
    if (Problem.empty()) return ExitOk;
    Err << "torvan: port " << *Port << ": " << Problem << '\n';
    return ExitStopped;
  }
  std::size_t Refused = 0;
  for (const auto& P : Scan) {
    if (const auto Group = modbus::GroupToJoin(P)) {
      Err << "torvan: port " << P << ": " << PermissionAdvice(*Group) << '\n';
      ++Refused;
    }
  }
  if (Refused > 0 && Refused == Scan.size()) return ExitStopped;
  if (!Scan.empty()) return ExitOk;
  Err << "torvan: no serial ports to scan: this machine has none, and TORVAN_SERIAL_PORTS "
         "names none (paths separated by ':', such as a simulator's pseudo-terminal)\n";
  return ExitStopped;
}

}  // namespace cli
