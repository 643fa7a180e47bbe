/*
 * Recognises a port string as a network address by its scheme and splits it into kind, host and
 * TCP port. The parser strips the scheme, separates host from port, then checks the two parts; a
 * failure at any step returns nothing and gives a reason that starts with the port string.
 * HostAndPort joins the parts again and restores the brackets the parser removed.
 */
#include "modbus/network_address.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace modbus {

namespace {

bool StartsWith(const std::string& Text, const char* Prefix) {
  return Text.compare(0, std::strlen(Prefix), Prefix) == 0;
}

bool IsPortNumber(const std::string& Text) {
  // The five-digit limit keeps std::stol from overflowing; 65536 gets past it and is refused by
  // the range check below.
  if (Text.empty() || Text.size() > 5) return false;
  if (!std::all_of(Text.begin(), Text.end(), [](unsigned char C) { return std::isdigit(C); }))
    return false;
  const long Value = std::stol(Text);
  return Value >= 1 && Value <= 65535;
}

}  // namespace

bool IsNetworkAddress(const std::string& Port) {
  return StartsWith(Port, ModbusTcpScheme) || StartsWith(Port, RtuOverTcpScheme);
}

std::optional<TNetworkAddress> ParseNetworkAddress(const std::string& Port, std::string* Error) {
  auto Fail = [&](const std::string& Why) -> std::optional<TNetworkAddress> {
    if (Error) *Error = Port + ": " + Why;
    return std::nullopt;
  };
  TNetworkAddress A;
  std::string Rest;
  if (StartsWith(Port, ModbusTcpScheme)) {
    A.Kind = TNetworkKind::ModbusTcp;
    Rest = Port.substr(std::strlen(ModbusTcpScheme));
  } else if (StartsWith(Port, RtuOverTcpScheme)) {
    A.Kind = TNetworkKind::RtuOverTcp;
    Rest = Port.substr(std::strlen(RtuOverTcpScheme));
  } else {
    return Fail("not a network address (tcp://HOST[:PORT] or rtu+tcp://HOST:PORT)");
  }
  std::string PortText;
  bool HasPort = false;
  if (!Rest.empty() && Rest.front() == '[') {
    const auto Close = Rest.find(']');
    if (Close == std::string::npos) return Fail("an IPv6 address needs its closing ']'");
    A.Host = Rest.substr(1, Close - 1);
    const std::string After = Rest.substr(Close + 1);
    if (!After.empty()) {
      if (After.front() != ':') return Fail("expected ':PORT' after ']'");
      HasPort = true;
      PortText = After.substr(1);
    }
  } else {
    const auto Colon = Rest.find(':');
    if (Colon != std::string::npos) {
      // A second colon means an IPv6 address without brackets, where the port could not be told
      // from the last group: ::1:502 reads either way.
      if (Rest.find(':', Colon + 1) != std::string::npos)
        return Fail("an IPv6 address goes in brackets, such as tcp://[::1]:502");
      HasPort = true;
      PortText = Rest.substr(Colon + 1);
    }
    // Without a colon, Colon is npos and substr takes all of Rest as the host.
    A.Host = Rest.substr(0, Colon);
  }
  if (A.Host.empty()) return Fail("no host");
  if (A.Host.find_first_of("/ \t") != std::string::npos) return Fail("not a host name");
  if (HasPort && !IsPortNumber(PortText)) return Fail("the port must be a number from 1 to 65535");
  if (!HasPort && A.Kind == TNetworkKind::RtuOverTcp)
    return Fail("give the gateway's TCP port (rtu+tcp://HOST:PORT)");
  A.Service = HasPort ? PortText : ModbusTcpDefaultPort;
  return A;
}

std::string HostAndPort(const TNetworkAddress& Address) {
  const bool V6 = Address.Host.find(':') != std::string::npos;
  return (V6 ? "[" + Address.Host + "]" : Address.Host) + ":" + Address.Service;
}

}  // namespace modbus
