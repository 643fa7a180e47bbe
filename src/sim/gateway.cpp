/*
 * Bridges one TCP client at a time to a serial port. The constructor binds and listens, then
 * starts the thread on which Run accepts a client and Serve opens the port for it; from there
 * either whole queries are converted and answered one by one, or raw bytes are copied both ways.
 * The loops wait in WaitReadable, which also watches a stop event, so the destructor can end the
 * thread from any of them. The count of passed queries runs on across clients, and once it reaches
 * its limit no query is answered any more.
 */
#include "sim/gateway.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "modbus/checksums.h"
#include "modbus/mbap.h"
#include "modbus/reply_length.h"

namespace sim {

namespace {

// How long the gateway waits for the controller before it answers "target did not
// respond" itself, as real gateways do. Well inside the suite's own wait for a reply, or
// the gateway's answer would race the client's time-out.
constexpr std::uint32_t TargetTimeoutMs = 300;
constexpr std::uint8_t GatewayTargetFailed = 0x0B;

// Returns the host and hands the port back through Port. The numeric flags avoid a name lookup and
// make the service a string of digits that stoul can parse.
std::string NumericHost(const sockaddr_storage& A, socklen_t Len, std::uint16_t& Port) {
  char Host[NI_MAXHOST] = "";
  char Service[NI_MAXSERV] = "";
  ::getnameinfo(reinterpret_cast<const sockaddr*>(&A), Len, Host, sizeof Host, Service,
                sizeof Service, NI_NUMERICHOST | NI_NUMERICSERV);
  Port = static_cast<std::uint16_t>(std::stoul(Service));
  return Host;
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a vanished client into a
// false result; without it SIGPIPE would end the process.
bool SendAll(int Fd, const std::uint8_t* Data, std::size_t Size) {
  while (Size > 0) {
    const ssize_t N = ::send(Fd, Data, Size, MSG_NOSIGNAL);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return false;
    Data += N;
    Size -= static_cast<std::size_t>(N);
  }
  return true;
}

}  // namespace

TGateway::TGateway(modbus::TNetworkKind Kind, const std::string& Bind, std::uint16_t Port,
                   std::string SerialPath, std::uint32_t Baud,
                   std::optional<std::uint64_t> StallAfter)
    : FKind(Kind), FSerialPath(std::move(SerialPath)), FBaud(Baud), FStallAfter(StallAfter) {
  addrinfo Hints{};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_STREAM;
  Hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* List = nullptr;
  const std::string Service = std::to_string(Port);
  if (const int R = ::getaddrinfo(Bind.c_str(), Service.c_str(), &Hints, &List); R != 0)
    throw std::runtime_error("cannot bind to " + Bind + ": " + ::gai_strerror(R));
  FListen = ::socket(List->ai_family, List->ai_socktype | SOCK_CLOEXEC, List->ai_protocol);
  const int One = 1;
  if (FListen >= 0) ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &One, sizeof One);
  const bool Bound = FListen >= 0 && ::bind(FListen, List->ai_addr, List->ai_addrlen) == 0 &&
                     ::listen(FListen, 4) == 0;
  // Saved at once, since freeaddrinfo and close may overwrite errno before it is reported.
  const int Error = errno;
  ::freeaddrinfo(List);
  if (!Bound) {
    if (FListen >= 0) ::close(FListen);
    throw std::system_error(Error, std::generic_category(),
                            "cannot listen on " + Bind + " port " + Service);
  }
  // With port 0 the system picks the port, so the address to publish has to be asked from the
  // bound socket.
  sockaddr_storage Local{};
  socklen_t Len = sizeof Local;
  ::getsockname(FListen, reinterpret_cast<sockaddr*>(&Local), &Len);
  std::uint16_t Actual = 0;
  modbus::TNetworkAddress A;
  A.Host = NumericHost(Local, Len, Actual);
  A.Service = std::to_string(Actual);
  FAddress = (Kind == modbus::TNetworkKind::ModbusTcp ? modbus::ModbusTcpScheme
                                                      : modbus::RtuOverTcpScheme) +
             modbus::HostAndPort(A);
  FStop = ::eventfd(0, EFD_CLOEXEC);
  // Started last, because Run uses both descriptors from its first step.
  FThread = std::thread([this] { Run(); });
}

// The event is never read back, so it stays signalled and every later WaitReadable on the way out
// of the nested loops returns false as well. The join comes before the closes, or the thread could
// still poll descriptors that are already closed.
TGateway::~TGateway() {
  ::eventfd_write(FStop, 1);
  FThread.join();
  ::close(FListen);
  ::close(FStop);
}

bool TGateway::WaitReadable(std::span<pollfd> Fds) const {
  pollfd All[3] = {};
  const std::size_t Count = std::min<std::size_t>(Fds.size(), 2);
  std::copy_n(Fds.begin(), Count, All);
  All[Count] = {FStop, POLLIN, 0};
  while (::poll(All, static_cast<nfds_t>(Count + 1), -1) < 0) {
    if (errno != EINTR) return false;
  }
  // Stopping wins over data that is ready at the same moment.
  if (All[Count].revents) return false;
  std::copy_n(All, Count, Fds.begin());
  return true;
}

void TGateway::Run() {
  for (;;) {
    pollfd Listen[1] = {{FListen, POLLIN, 0}};
    if (!WaitReadable(Listen)) return;
    const int Client = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
    // A client may be gone again before it is accepted; that must not end the thread.
    if (Client < 0) continue;
    // A reply passed through in pieces goes out piece by piece at once, as a device server's
    // does: Nagle's wait for the client's acknowledgement would hold every piece after the
    // first.
    const int One = 1;
    ::setsockopt(Client, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
    Serve(Client);
    ::close(Client);
  }
}

// With a limit of 2, the first two calls raise the count to 2 and return false; the third and all
// later ones return true. A client that connects after that hangs at its first query.
bool TGateway::Stalls() {
  if (!FStallAfter || FPassed < *FStallAfter) {
    ++FPassed;
    return false;
  }
  return true;
}

// Reading goes on only to notice when the client leaves, so that Run can close the socket and
// accept the next one.
void TGateway::Hang(int Client) {
  for (;;) {
    pollfd Fds[1] = {{Client, POLLIN, 0}};
    if (!WaitReadable(Fds)) return;
    std::uint8_t Chunk[512];
    if (::recv(Client, Chunk, sizeof Chunk, 0) <= 0) return;
  }
}

void TGateway::Serve(int Client) {
  std::string Error;
  auto Serial = modbus::TPosixSerialDevice::Open(FSerialPath, &Error);
  if (!Serial) {
    std::fprintf(stderr, "torvan-sim: gateway: %s\n", Error.c_str());
    return;
  }
  modbus::TLineSettings Line;
  Line.BaudRate = FBaud;
  Serial->ApplyLine(Line);
  // An exception that left the thread's function would terminate the whole program; caught here,
  // it costs only this connection.
  try {
    if (FKind == modbus::TNetworkKind::ModbusTcp)
      ServeModbusTcp(Client, *Serial);
    else
      ServeRtu(Client, *Serial);
  } catch (const std::exception& E) {
    std::fprintf(stderr, "torvan-sim: gateway: %s\n", E.what());
  }
}

void TGateway::ServeModbusTcp(int Client, modbus::TPosixSerialDevice& Serial) {
  Serial.SetTimeouts({20, TargetTimeoutMs, 1000});
  std::vector<std::uint8_t> Pending;
  std::uint8_t Reply[512];
  for (;;) {
    pollfd Fds[1] = {{Client, POLLIN, 0}};
    if (!WaitReadable(Fds)) return;
    std::uint8_t Chunk[512];
    const ssize_t N = ::recv(Client, Chunk, sizeof Chunk, 0);
    if (N <= 0) return;  // the client left
    // TCP keeps no message borders: a chunk may hold half a query or several, so the rest waits
    // here for the next one.
    Pending.insert(Pending.end(), Chunk, Chunk + N);
    while (Pending.size() >= modbus::MbapHeaderSize) {
      const auto Header = modbus::DecodeMbapHeader(Pending.data());
      if (!Header) return;  // not Modbus TCP: a gateway drops such a client
      // Length counts from the unit identifier, which is the header's last byte, hence the minus
      // one. With the 7-byte header, a Length of 6 makes 7 - 1 + 6 = 12 bytes.
      const std::size_t Whole = modbus::MbapHeaderSize - 1 + Header->Length;
      if (Pending.size() < Whole) break;
      // Asked once per whole query and before anything is sent, so a stalled query never reaches
      // the serial line.
      if (Stalls()) return Hang(Client);
      const auto Query = modbus::MbapToRtu(Pending.data(), Whole);
      Pending.erase(Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(Whole));
      Serial.Purge(true, false);
      Serial.Write(Query.data(), Query.size());
      const modbus::TReplyFrameEnd End(Query.data(), static_cast<std::int32_t>(Query.size()),
                                       false);
      std::size_t Got = Serial.ReadFrame(Reply, sizeof Reply, End);
      // A CRC taken over a frame including its own CRC comes to 0. Four bytes are the least:
      // address, function and the two CRC bytes.
      const bool Complete = Got >= 4 && modbus::CRC16(Reply, Got) == 0;
      if (!Complete) {
        // Nothing (or nothing whole) came back: say so in the controller's place.
        Reply[0] = Query[0];
        // The high bit marks an exception reply: function 3 becomes 0x83. The CRC follows low byte
        // first, so RtuToMbap can treat this frame like one from the line.
        Reply[1] = static_cast<std::uint8_t>(Query[1] | 0x80);
        Reply[2] = GatewayTargetFailed;
        const std::uint16_t Crc = modbus::CRC16(Reply, 3);
        Reply[3] = static_cast<std::uint8_t>(Crc & 0xFF);
        Reply[4] = static_cast<std::uint8_t>(Crc >> 8);
        Got = 5;
      }
      // The query's transaction number goes back with the reply, which is how the client matches
      // the two.
      const auto Frame = modbus::RtuToMbap(Reply, Got, Header->TransactionId);
      if (!Frame || !SendAll(Client, Frame->data(), Frame->size())) return;
    }
  }
}

void TGateway::ServeRtu(int Client, modbus::TPosixSerialDevice& Serial) {
  // Bytes pass both ways as they come, as a transparent device server passes them. A read
  // starts only once poll saw bytes; the total just keeps it from ending before the first.
  Serial.SetTimeouts({1, 50, 1000});
  for (;;) {
    pollfd Fds[2] = {{Client, POLLIN, 0}, {Serial.Handle(), POLLIN, 0}};
    if (!WaitReadable(Fds)) return;
    std::uint8_t Chunk[1024];
    // Both sides may be ready after one wait, so each is checked on its own. A hang-up sets
    // revents too, and recv then reports it.
    if (Fds[0].revents) {
      const ssize_t N = ::recv(Client, Chunk, sizeof Chunk, 0);
      if (N <= 0) return;
      // The client sends each query in one piece; the pieces count as queries.
      if (Stalls()) return Hang(Client);
      Serial.Write(Chunk, static_cast<std::size_t>(N));
    }
    if (Fds[1].revents) {
      const std::size_t N = Serial.Read(Chunk, sizeof Chunk);
      if (N > 0 && !SendAll(Client, Chunk, N)) return;
    }
  }
}

}  // namespace sim
