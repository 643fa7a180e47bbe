#pragma once

#include <poll.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "modbus/network_address.h"
#include "modbus/posix_serial_device.h"

namespace sim {

// A network gateway in front of the simulated controller, as technicians meet them: a
// serial device server that either converts Modbus TCP to RTU on its serial side, or passes
// the bytes of one TCP connection through unchanged ("RTU over TCP"). It serves one TCP
// client at a time on its own thread and talks to the simulator through the pseudo-
// terminal's slave at the controller's speed, like any serial program would, so the
// simulator stays exactly what it is on a local port.
class TGateway {
 public:
  // Listens on Bind (an address or name) at Port (0: one the system chooses). Throws
  // std::system_error or std::runtime_error when it cannot. With StallAfter, it passes that
  // many queries of the run and then hangs: it keeps every connection open and answers
  // nothing more.
  TGateway(modbus::TNetworkKind Kind, const std::string& Bind, std::uint16_t Port,
           std::string SerialPath, std::uint32_t Baud,
           std::optional<std::uint64_t> StallAfter = std::nullopt);
  ~TGateway();
  TGateway(const TGateway&) = delete;
  TGateway& operator=(const TGateway&) = delete;

  // tcp://HOST:PORT or rtu+tcp://HOST:PORT with the port actually bound.
  const std::string& Address() const { return FAddress; }

 private:
  void Run();
  void Serve(int Client);
  void ServeModbusTcp(int Client, modbus::TPosixSerialDevice& Serial);
  void ServeRtu(int Client, modbus::TPosixSerialDevice& Serial);
  // Whether the gateway hangs from the next query on (counting this one).
  bool Stalls();
  // Takes whatever the client sends and answers nothing, until it leaves or the end.
  void Hang(int Client);
  // Waits until one of Fds (at most two, each asked for POLLIN) has something to read: true,
  // with their revents set; false once the gateway is told to stop or poll fails.
  bool WaitReadable(std::span<pollfd> Fds) const;

  modbus::TNetworkKind FKind;
  std::string FSerialPath;
  std::uint32_t FBaud;
  std::optional<std::uint64_t> FStallAfter;
  std::uint64_t FPassed = 0;  // queries passed so far (on the gateway's own thread)
  int FListen = -1;
  int FStop = -1;
  std::string FAddress;
  std::thread FThread;
};

}  // namespace sim
