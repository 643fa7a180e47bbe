/*
 * Scans the text of Linux's two routing tables line by line for a default route that is up and
 * goes through a gateway. The IPv6 table is searched only when the IPv4 one has no such route.
 * SystemOnlineCheck returns a function that reads both files anew at each call, so it follows
 * changes of the network.
 */
#include "factory/online_check.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace factory {

namespace {

// A file that cannot be opened gives an empty text, which counts as a table without routes.
std::string ReadAll(const char* Path) {
  std::ifstream In(Path);
  std::ostringstream S;
  S << In.rdbuf();
  return S.str();
}

constexpr unsigned long RouteUp = 0x1, RouteGateway = 0x2;

// Iface Destination Gateway Flags ...; destination and flags in hexadecimal.
bool Ipv4Default(const std::string& Table) {
  std::istringstream Lines(Table);
  std::string Line;
  std::getline(Lines, Line);  // the heading
  while (std::getline(Lines, Line)) {
    std::istringstream F(Line);
    std::string Iface, Destination, Gateway, Flags;
    if (!(F >> Iface >> Destination >> Gateway >> Flags)) continue;
    const unsigned long Bits = std::strtoul(Flags.c_str(), nullptr, 16);
    // Flags 0003 have both bits and pass; 0001 lacks the gateway bit and does not.
    if (Iface != "lo" && Destination == "00000000" && (Bits & RouteUp) && (Bits & RouteGateway))
      return true;
  }
  return false;
}

// Destination, prefix length, source, source prefix, next hop, metric, counts, flags, device.
bool Ipv6Default(const std::string& Table) {
  std::istringstream Lines(Table);
  std::string Line;
  // This table has no heading, so the first line is examined too.
  while (std::getline(Lines, Line)) {
    std::istringstream F(Line);
    std::string Destination, Prefix, Source, SourcePrefix, Hop, Metric, Refs, Use, Flags, Device;
    if (!(F >> Destination >> Prefix >> Source >> SourcePrefix >> Hop >> Metric >> Refs >> Use >>
          Flags >> Device))
      continue;
    const unsigned long Bits = std::strtoul(Flags.c_str(), nullptr, 16);
    // The prefix length matters as well: an all-zero destination with a longer prefix is not a
    // default route.
    if (Device != "lo" && Prefix == "00" && Destination == std::string(32, '0') &&
        (Bits & RouteUp) && (Bits & RouteGateway))
      return true;
  }
  return false;
}

}  // namespace

bool HasDefaultRoute(const std::string& Ipv4Table, const std::string& Ipv6Table) {
  return Ipv4Default(Ipv4Table) || Ipv6Default(Ipv6Table);
}

std::function<bool()> SystemOnlineCheck() {
  // Read once, when the check is made; a later change of the variable does not affect it.
  const char* Mode = std::getenv("TORVAN_ONLINE_CHECK");
  if (Mode && std::string(Mode) == "off") return [] { return false; };
  return
      [] { return HasDefaultRoute(ReadAll("/proc/net/route"), ReadAll("/proc/net/ipv6_route")); };
}

}  // namespace factory
