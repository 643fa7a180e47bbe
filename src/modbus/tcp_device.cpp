/*
 * Carries Modbus frames over a TCP socket behind the serial device interface. Connect resolves the
 * host, tries its addresses under one deadline and hands the open socket to the device. Write
 * wraps the frame for Modbus TCP or sends it as it is for RTU, and the read methods choose their
 * path by the same address kind. Both read paths collect bytes in FPending through WaitReadable
 * and Receive, so what one read leaves over is there for the next. For Modbus TCP a query must be
 * written before its reply is read, because the reply is matched to the last transaction
 * identifier.
 */
#include "modbus/tcp_device.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

#include "modbus/mbap.h"

namespace modbus {

namespace {

using TClock = std::chrono::steady_clock;

// The steady clock keeps deadlines in place when the system time is changed.
std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now().time_since_epoch())
      .count();
}

// Milliseconds to the deadline for poll(): -1 for none, never below 0.
int MillisLeft(std::int64_t DeadlineMs) {
  if (DeadlineMs < 0) return -1;
  // A deadline 250 ms in the past gives 0, a plain check; passing -250 on would make poll() wait
  // without limit.
  return static_cast<int>(std::max<std::int64_t>(0, DeadlineMs - NowMs()));
}

// Zero means no limit: 0 gives -1, while 1000 at time 5000 gives 6000.
std::int64_t DeadlineIn(std::uint32_t Ms) {
  return Ms == 0 ? -1 : NowMs() + Ms;
}

// Connects one resolved address within the deadline; returns the socket or -1 with errno.
int ConnectOne(const addrinfo& Ai, std::int64_t DeadlineMs) {
  const int Fd =
      ::socket(Ai.ai_family, Ai.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, Ai.ai_protocol);
  if (Fd < 0) return -1;
  if (::connect(Fd, Ai.ai_addr, Ai.ai_addrlen) != 0) {
    if (errno != EINPROGRESS) {
      // close() may overwrite errno, so the reason is kept across it for the caller.
      const int E = errno;
      ::close(Fd);
      errno = E;
      return -1;
    }
    pollfd P{Fd, POLLOUT, 0};
    int R;
    // A signal restarts the wait, and MillisLeft is worked out again, so interruptions do not
    // stretch the deadline.
    do {
      R = ::poll(&P, 1, MillisLeft(DeadlineMs));
    } while (R < 0 && errno == EINTR);
    // Presumes a time-out, which stands when poll() returns 0. When the socket becomes writable,
    // SO_ERROR replaces it with the real outcome, and 0 there means connected: writable alone does
    // not prove success.
    int E = ETIMEDOUT;
    socklen_t Len = sizeof E;
    if (R > 0) ::getsockopt(Fd, SOL_SOCKET, SO_ERROR, &E, &Len);
    if (R < 0) E = errno;
    if (E != 0) {
      ::close(Fd);
      errno = E;
      return -1;
    }
  }
  // Queries are small and each waits for its reply: Nagle's delay would only slow them.
  const int One = 1;
  ::setsockopt(Fd, IPPROTO_TCP, TCP_NODELAY, &One, sizeof One);
  return Fd;
}

}  // namespace

std::unique_ptr<TTcpDevice> TTcpDevice::Connect(const TNetworkAddress& Address,
                                                std::uint32_t ConnectTimeoutMs,
                                                std::string* Error) {
  const std::string Where = HostAndPort(Address);
  addrinfo Hints{};
  Hints.ai_family = AF_UNSPEC;
  Hints.ai_socktype = SOCK_STREAM;
  // Leaves out address families for which this machine has no address configured.
  Hints.ai_flags = AI_ADDRCONFIG;
  addrinfo* List = nullptr;
  if (const int R = ::getaddrinfo(Address.Host.c_str(), Address.Service.c_str(), &Hints, &List);
      R != 0) {
    if (Error) {
      *Error = (R == EAI_NONAME || R == EAI_FAIL || R == EAI_NODATA)
                   ? UnknownHostReason + Address.Host
                   : "cannot resolve " + Address.Host + ": " + ::gai_strerror(R);
    }
    return nullptr;
  }
  // The clock starts after the name lookup, so the time spent resolving is not counted.
  const std::int64_t Deadline = DeadlineIn(ConnectTimeoutMs);
  int Fd = -1;
  int LastError = 0;
  // Tries the addresses in the resolver's order and stops at the first that connects; LastError
  // keeps the reason of the latest failure.
  for (const addrinfo* Ai = List; Ai && Fd < 0; Ai = Ai->ai_next) {
    Fd = ConnectOne(*Ai, Deadline);
    if (Fd < 0) LastError = errno;
    if (Fd < 0 && LastError == ETIMEDOUT) break;  // the time-out covers all addresses
  }
  ::freeaddrinfo(List);
  if (Fd < 0) {
    if (Error) {
      if (LastError == ECONNREFUSED)
        *Error = RefusedReason + Where + " (nothing listens on that port)";
      else if (LastError == ETIMEDOUT)
        *Error = NoAnswerReason + Where + " within " + std::to_string(ConnectTimeoutMs) + " ms";
      else
        *Error = "cannot connect to " + Where + ": " + std::strerror(LastError);
    }
    return nullptr;
  }
  // The constructor is private, so std::make_unique could not call it. The device owns Fd from
  // here on.
  return std::unique_ptr<TTcpDevice>(new TTcpDevice(Fd, Address));
}

TTcpDevice::TTcpDevice(int Fd, TNetworkAddress Address)
    : FFd(Fd), FWakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), FAddress(std::move(Address)) {}

TTcpDevice::~TTcpDevice() {
  ::close(FFd);
  // eventfd() may have failed in the constructor; the device then works without a wake-up
  // descriptor.
  if (FWakeFd >= 0) ::close(FWakeFd);
}

bool TTcpDevice::SetTimeouts(const TPortTimeouts& Timeouts) {
  FInterByte = Timeouts.InterByte;
  FTotalRead = Timeouts.TotalRead;
  FTotalWrite = Timeouts.TotalWrite;
  return true;
}

void TTcpDevice::Closed(int Error) const {
  throw std::system_error(Error, std::generic_category(), HostAndPort(FAddress) + ClosedReason);
}

// Waits on the socket and the wake-up descriptor together. The wake-up is looked at first, so an
// interruption wins even when bytes have arrived too; those stay in the socket for a later read.
bool TTcpDevice::WaitReadable(std::int64_t DeadlineMs) {
  for (;;) {
    pollfd Fds[2] = {{FFd, POLLIN, 0}, {FWakeFd, POLLIN, 0}};
    const int R = ::poll(Fds, FWakeFd >= 0 ? 2 : 1, MillisLeft(DeadlineMs));
    if (R < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "socket poll failed");
    }
    if (R == 0) return false;
    if (FWakeFd >= 0 && (Fds[1].revents & POLLIN)) {
      // Reading resets the counter, so several interruptions before this point end one wait only.
      // One made before the wait began is still noticed.
      eventfd_t Drop;
      ::eventfd_read(FWakeFd, &Drop);
      return false;
    }
    return true;  // readable, or closed: Receive tells which
  }
}

void TTcpDevice::Receive() {
  std::uint8_t Chunk[1024];
  for (;;) {
    const ssize_t N = ::recv(FFd, Chunk, sizeof Chunk, MSG_DONTWAIT);
    if (N > 0) {
      FPending.insert(FPending.end(), Chunk, Chunk + N);
      // A short chunk means the socket is drained for now: 1500 waiting bytes come as 1024 and
      // then 476, which ends the loop.
      if (static_cast<std::size_t>(N) < sizeof Chunk) return;
    } else if (N == 0) {
      Closed(ECONNRESET);
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return;
    } else {
      Closed(errno);
    }
  }
}

std::size_t TTcpDevice::Read(std::uint8_t* Buffer, std::size_t Capacity) {
  if (FAddress.Kind == TNetworkKind::ModbusTcp) return ReadMbap(Buffer, Capacity);
  return ReadRtu(Buffer, Capacity, nullptr);
}

std::size_t TTcpDevice::ReadFrame(std::uint8_t* Buffer, std::size_t Capacity,
                                  const TFrameEnd& End) {
  if (FAddress.Kind == TNetworkKind::ModbusTcp) return ReadMbap(Buffer, Capacity);
  return ReadRtu(Buffer, Capacity, &End);
}

std::size_t TTcpDevice::ReadMbap(std::uint8_t* Buffer, std::size_t Capacity) {
  // Set once, so dropped replies and partial segments do not extend the total time.
  const std::int64_t Deadline = DeadlineIn(FTotalRead);
  for (;;) {
    // Looks in FPending before waiting, since a whole reply may already be there from an earlier
    // Receive.
    if (const auto Rtu = TakeMbapReply(FPending, FTransactionId)) {
      const std::size_t N = std::min(Capacity, Rtu->size());
      std::copy_n(Rtu->begin(), N, Buffer);
      return N;
    }
    if (!WaitReadable(Deadline)) return 0;
    Receive();
  }
}

std::size_t TTcpDevice::ReadRtu(std::uint8_t* Buffer, std::size_t Capacity, const TFrameEnd* End) {
  // With End the reply ends at its announced length or the total time-out; without it (a
  // function that announces no size) only the pause after it can end it.
  const std::int64_t Deadline = DeadlineIn(FTotalRead);
  std::size_t Got = 0;
  for (;;) {
    // Takes no more than the buffer still has room for; the rest stays in FPending.
    const std::size_t Take = std::min(Capacity - Got, FPending.size());
    std::copy_n(FPending.begin(), Take, Buffer + Got);
    FPending.erase(FPending.begin(), FPending.begin() + static_cast<std::ptrdiff_t>(Take));
    Got += Take;
    if (Got == Capacity || (End && Got > 0 && End->IsWholeFrame(Buffer, Got))) return Got;
    std::int64_t Until = Deadline;
    if (!End && Got > 0) {
      // The pause is measured anew after each arrival but never passes the total deadline: at
      // 10000 with a 50 ms gap the wait ends at 10050, or at 10020 if that is the deadline.
      const std::int64_t Gap = NowMs() + FInterByte;
      Until = Deadline < 0 ? Gap : std::min(Deadline, Gap);
    }
    // On a time-out or interruption the caller gets what has arrived, possibly nothing or part of
    // a frame.
    if (!WaitReadable(Until)) return Got;
    Receive();
  }
}

std::size_t TTcpDevice::Write(const std::uint8_t* Data, std::size_t Size) {
  std::vector<std::uint8_t> Frame;
  if (FAddress.Kind == TNetworkKind::ModbusTcp) {
    // The cast makes the identifier wrap as FTransactionId itself does: after 65535 comes 0.
    auto Mbap = RtuToMbap(Data, Size, static_cast<std::uint16_t>(FTransactionId + 1));
    if (!Mbap) return 0;
    // Advanced only once the frame is converted, so a frame that cannot be leaves the identifier
    // ReadMbap looks for unchanged.
    ++FTransactionId;
    Frame = std::move(*Mbap);
  } else {
    Frame.assign(Data, Data + Size);
  }
  const std::int64_t Deadline = DeadlineIn(FTotalWrite);
  std::size_t Sent = 0;
  while (Sent < Frame.size()) {
    const ssize_t N =
        ::send(FFd, Frame.data() + Sent, Frame.size() - Sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (N > 0) {
      Sent += static_cast<std::size_t>(N);
      continue;
    }
    if (N < 0 && errno == EINTR) continue;
    if (N < 0 && errno != EAGAIN && errno != EWOULDBLOCK) Closed(errno);
    // The send buffer is full: waits for room, within what is left of the write time.
    pollfd P{FFd, POLLOUT, 0};
    const int R = ::poll(&P, 1, MillisLeft(Deadline));
    if (R == 0) break;
  }
  // The caller counts the bytes of its own frame: all of them, or short on a time-out.
  return Sent == Frame.size() ? Size : 0;
}

void TTcpDevice::Purge(bool Receive, bool) {
  // A Modbus TCP stream must stay whole: a late reply there is dropped by its transaction
  // identifier instead. RTU bytes have no such mark, so what is waiting is stale.
  if (!Receive || FAddress.Kind == TNetworkKind::ModbusTcp) return;
  // The parameter hides the method of the same name, hence this->.
  try {
    this->Receive();
  } catch (const std::system_error&) {
    // Reported by the next read, where the worker expects a dead port.
  }
  FPending.clear();
}

void TTcpDevice::Interrupt() {
  // The count stays set until WaitReadable reads it, so the call works from another thread, before
  // or during the wait.
  if (FWakeFd >= 0) ::eventfd_write(FWakeFd, 1);
}

}  // namespace modbus
