#pragma once

#include <optional>
#include <string>

namespace modbus {

// A port that is not a serial device but a gateway on the network: Modbus TCP (MBAP
// framing, no CRC) or RTU frames passed through a TCP socket unchanged.
enum class TNetworkKind { ModbusTcp, RtuOverTcp };

struct TNetworkAddress {
  TNetworkKind Kind = TNetworkKind::ModbusTcp;
  std::string Host;     // a name or a literal address (IPv6 without its brackets)
  std::string Service;  // the TCP port, in digits
};

inline constexpr const char* ModbusTcpScheme = "tcp://";
inline constexpr const char* RtuOverTcpScheme = "rtu+tcp://";
inline constexpr const char* ModbusTcpDefaultPort = "502";

// Whether Port names a network address (by its scheme; it may still be malformed).
bool IsNetworkAddress(const std::string& Port);

// "tcp://HOST[:PORT]" (port 502 when left out) or "rtu+tcp://HOST:PORT" (a transparent
// gateway has no standard port). An IPv6 address goes in brackets: tcp://[::1]:1502.
// Returns nothing, with the reason in Error, when Port is not such an address.
std::optional<TNetworkAddress> ParseNetworkAddress(const std::string& Port,
                                                   std::string* Error = nullptr);

// "HOST:PORT", brackets around an IPv6 address, for messages.
std::string HostAndPort(const TNetworkAddress& Address);

}  // namespace modbus
