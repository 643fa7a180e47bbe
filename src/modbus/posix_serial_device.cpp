#include "modbus/posix_serial_device.h"

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>
#include <thread>

namespace modbus {

namespace {

using TClock = std::chrono::steady_clock;

[[noreturn]] void ThrowErrno(const char* What) {
  throw std::system_error(errno, std::generic_category(), What);
}

int MillisLeft(TClock::time_point Deadline) {
  const auto Left =
      std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now()).count();
  return Left <= 0 ? 0 : static_cast<int>(std::min<long long>(Left, 1 << 30));
}

// A pseudo-terminal has no modem lines; the kernel says so with one of these.
bool IsNoSuchLine(int Err) {
  return Err == ENOTTY || Err == EINVAL || Err == ENOTSUP;
}

}  // namespace

std::unique_ptr<TPosixSerialDevice> TPosixSerialDevice::Open(const std::string& Path,
                                                             std::string* Error, TPosixIo& Io) {
  auto Fail = [&](const char* What) -> std::unique_ptr<TPosixSerialDevice> {
    if (Error) *Error = Path + ": " + What;
    return nullptr;
  };
  const int Fd = ::open(Path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) return Fail(std::strerror(errno));
  if (!::isatty(Fd)) {
    ::close(Fd);
    return Fail(NotATerminalReason);
  }
  // Another program holding the port keeps its flock; TIOCEXCL alone does not stop root.
  if (::flock(Fd, LOCK_EX | LOCK_NB) != 0) {
    const int Err = errno;
    ::close(Fd);
    return Fail(Err == EWOULDBLOCK ? InUseReason : std::strerror(Err));
  }
  ::ioctl(Fd, TIOCEXCL);
  std::unique_ptr<TPosixSerialDevice> Device(new TPosixSerialDevice(Fd, true, Io));
  Device->AskLowLatency();
  return Device;
}

void TPosixSerialDevice::AskLowLatency() {
  // A USB adapter's driver (FTDI's above all, 16 ms by default) holds received bytes back to
  // fill its packets, so every reply and every request of a firmware transfer would wait that
  // long; low latency passes them on at once. A driver without the setting (a
  // pseudo-terminal, a USB modem) leaves the port as it is. The port gets its own setting
  // back at close.
  serial_struct Settings{};
  if (FIo.GetSerial(FFd, &Settings) != 0 || (Settings.flags & ASYNC_LOW_LATENCY)) return;
  Settings.flags |= ASYNC_LOW_LATENCY;
  FLowLatencyAsked = FIo.SetSerial(FFd, &Settings) == 0;
}

std::unique_ptr<TPosixSerialDevice> TPosixSerialDevice::Adopt(int Fd, TPosixIo& Io) {
  if (Fd < 0) return nullptr;
  // The reads are paced by poll() and must never block on their own.
  const int Flags = ::fcntl(Fd, F_GETFL);
  if (Flags < 0 || ::fcntl(Fd, F_SETFL, Flags | O_NONBLOCK) < 0) return nullptr;
  return std::unique_ptr<TPosixSerialDevice>(new TPosixSerialDevice(Fd, false, Io));
}

TPosixSerialDevice::TPosixSerialDevice(int Fd, bool OwnsFd, TPosixIo& Io)
    : FFd(Fd), FOwnsFd(OwnsFd), FWakeFd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), FIo(Io) {}

TPosixSerialDevice::~TPosixSerialDevice() {
  if (FWakeFd >= 0) ::close(FWakeFd);
  if (FOwnsFd) {
    serial_struct Settings{};
    if (FLowLatencyAsked && FIo.GetSerial(FFd, &Settings) == 0) {
      Settings.flags &= ~ASYNC_LOW_LATENCY;
      FIo.SetSerial(FFd, &Settings);
    }
    ::ioctl(FFd, TIOCNXCL);
    ::close(FFd);  // also drops the flock
  }
}

bool TPosixSerialDevice::SetQueueSizes(std::int32_t InputSize, std::int32_t OutputSize) {
  // A Linux tty has no per-port driver queue sizes to request: the kernel's buffers are
  // fixed and larger than any Modbus frame. Only a nonsensical request is refused.
  return InputSize >= 0 && OutputSize >= 0;
}

bool TPosixSerialDevice::SetTimeouts(const TPortTimeouts& Timeouts) {
  FInterByte = Timeouts.InterByte;
  FTotalRead = Timeouts.TotalRead;
  FTotalWrite = Timeouts.TotalWrite;
  return true;
}

void MakeTermios(const TLineSettings& Line, termios& T) {
  ::cfmakeraw(&T);
  T.c_cflag |= CLOCAL | CREAD;
  T.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  T.c_cflag |= Line.DataBits == db7 ? CS7 : CS8;
  if (Line.Parity != psNone) {
    T.c_cflag |= PARENB;
    if (Line.Parity == psOdd) T.c_cflag |= PARODD;
    T.c_iflag |= INPCK;
  } else {
    T.c_iflag &= ~static_cast<tcflag_t>(INPCK);
  }
  if (Line.StopBits == sb2) T.c_cflag |= CSTOPB;
  if (Line.FlowControl == fcRtsCts) T.c_cflag |= CRTSCTS;
  // Software flow control is never on; the characters are set as a serial DCB would be.
  T.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  T.c_cc[VSTART] = 0x11;
  T.c_cc[VSTOP] = 0x13;
  // Reads never block in the driver: poll() does all the waiting.
  T.c_cc[VMIN] = 0;
  T.c_cc[VTIME] = 0;
}

bool TPosixSerialDevice::ApplyLine(const TLineSettings& Line) {
  termios T{};
  if (::tcgetattr(FFd, &T) != 0) return false;
  MakeTermios(Line, T);
  if (::tcsetattr(FFd, TCSANOW, &T) != 0) return false;
  if (!SetTerminalSpeed(FFd, Line.BaudRate)) return false;

  FFlowControl = Line.FlowControl;
  try {
    switch (Line.FlowControl) {
      case fcNone:
        SetRTS(Line.RTSEnabled);
        SetDTR(Line.DTREnabled);
        break;
      case fcRtsToggle:
        SetRTS(false);  // raised only around each transmission
        SetDTR(Line.DTREnabled);
        break;
      case fcRtsCts:
        SetDTR(Line.DTREnabled);  // the driver owns RTS
        break;
      case fcDtrDsr:
        SetRTS(Line.RTSEnabled);
        SetDTR(true);  // DTR says "ready to receive"; output waits for DSR
        break;
    }
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

std::size_t TPosixSerialDevice::Read(std::uint8_t* Buffer, std::size_t Capacity) {
  return ReadUntil(Buffer, Capacity, nullptr);
}

std::size_t TPosixSerialDevice::ReadFrame(std::uint8_t* Buffer, std::size_t Capacity,
                                          const TFrameEnd& End) {
  return ReadUntil(Buffer, Capacity, &End);
}

std::size_t TPosixSerialDevice::ReadUntil(std::uint8_t* Buffer, std::size_t Capacity,
                                          const TFrameEnd* End) {
  const std::uint32_t Total = FTotalRead;
  const std::uint32_t Gap = FInterByte;
  // A total of 0 means no total limit, as on the original serial API; Interrupt still ends it.
  const auto Deadline =
      Total == 0 ? TClock::time_point::max() : TClock::now() + std::chrono::milliseconds(Total);
  std::size_t Got = 0;
  while (Got < Capacity) {
    int Wait = Deadline == TClock::time_point::max() ? -1 : MillisLeft(Deadline);
    if (Got > 0) {
      if (Wait == 0) break;
      Wait = Wait < 0 ? static_cast<int>(Gap) : std::min(Wait, static_cast<int>(Gap));
    } else if (Wait == 0) {
      break;
    }
    pollfd Fds[2] = {{FFd, POLLIN, 0}, {FWakeFd, POLLIN, 0}};
    const int R = FIo.Poll(Fds, FWakeFd >= 0 ? 2 : 1, Wait);
    if (R < 0) {
      if (errno == EINTR) continue;
      ThrowErrno("serial port poll failed");
    }
    if (R == 0) break;  // the line stayed silent
    if (FWakeFd >= 0 && (Fds[1].revents & POLLIN)) {
      eventfd_t Drop;
      ::eventfd_read(FWakeFd, &Drop);
      break;
    }
    if (Fds[0].revents & POLLNVAL)
      throw std::system_error(EBADF, std::generic_category(), "serial port closed");
    // POLLHUP or POLLERR: let read() report what happened (data first, then the error).
    const ssize_t N = FIo.Read(FFd, Buffer + Got, Capacity - Got);
    if (N > 0) {
      Got += static_cast<std::size_t>(N);
      if (End && End->IsWholeFrame(Buffer, Got)) break;
    } else if (N == 0) {
      // A terminal reads end-of-file only after a hang-up: the device is gone.
      throw std::system_error(EIO, std::generic_category(), "serial port hung up");
    } else if (errno != EINTR && errno != EAGAIN) {
      ThrowErrno("serial port read failed");
    }
  }
  return Got;
}

bool TPosixSerialDevice::Interrupted() const {
  if (FWakeFd < 0) return false;
  // Looked at, not taken: the read that follows must still see it.
  pollfd Wake{FWakeFd, POLLIN, 0};
  return ::poll(&Wake, 1, 0) > 0 && (Wake.revents & POLLIN);
}

bool TPosixSerialDevice::WaitForDsr() {
  // Linux has no DSR output handshake in termios, so fcDtrDsr holds output until DSR is
  // raised. A device that keeps DSR low past the write time-out gets nothing: sending
  // anyway would talk over a peer that said it is not ready. Without modem lines (a
  // pseudo-terminal) it just goes. Without a time-out only closing ends the wait.
  const std::uint32_t Total = FTotalWrite;
  const auto Deadline = TClock::now() + std::chrono::milliseconds(Total);
  for (;;) {
    int Lines = 0;
    if (FIo.ModemLines(FFd, &Lines) != 0) {
      if (IsNoSuchLine(errno)) return true;
      ThrowErrno("serial port modem status failed");
    }
    if (Lines & TIOCM_DSR) return true;
    if (Total != 0 ? TClock::now() >= Deadline : Interrupted()) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::size_t TPosixSerialDevice::Write(const std::uint8_t* Data, std::size_t Size) {
  if (FFlowControl == fcDtrDsr && !WaitForDsr()) return 0;
  const std::uint32_t Total = FTotalWrite;
  const auto Deadline =
      Total == 0 ? TClock::time_point::max() : TClock::now() + std::chrono::milliseconds(Total);
  std::size_t Sent = 0;
  while (Sent < Size) {
    const ssize_t N = FIo.Write(FFd, Data + Sent, Size - Sent);
    if (N > 0) {
      Sent += static_cast<std::size_t>(N);
      continue;
    }
    if (N < 0 && errno == EINTR) continue;
    if (N < 0 && errno != EAGAIN) ThrowErrno("serial port write failed");
    const int Wait = Deadline == TClock::time_point::max() ? -1 : MillisLeft(Deadline);
    if (Wait == 0) break;  // write time-out: the caller reports the short count
    // A write held up by flow control with no time-out of its own ends when the port closes;
    // one with a time-out runs to it, so that nothing is cut off that could still go out.
    pollfd Fds[2] = {{FFd, POLLOUT, 0}, {FWakeFd, POLLIN, 0}};
    const bool Wakeable = Wait < 0 && FWakeFd >= 0;
    const int R = FIo.Poll(Fds, Wakeable ? 2 : 1, Wait);
    if (R < 0 && errno != EINTR) ThrowErrno("serial port poll failed");
    if (R > 0 && (Fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) && !(Fds[0].revents & POLLOUT)) {
      throw std::system_error(EIO, std::generic_category(), "serial port hung up");
    }
    if (R > 0 && Wakeable && (Fds[1].revents & POLLIN)) break;
  }
  return Sent;
}

void TPosixSerialDevice::Drain() {
  while (::tcdrain(FFd) != 0) {
    if (errno != EINTR) ThrowErrno("serial port drain failed");
  }
}

void TPosixSerialDevice::Purge(bool Receive, bool Transmit) {
  if (!Receive && !Transmit) return;
  const int Queue = Receive && Transmit ? TCIOFLUSH : (Receive ? TCIFLUSH : TCOFLUSH);
  if (::tcflush(FFd, Queue) != 0) ThrowErrno("serial port purge failed");
}

void TPosixSerialDevice::SetModemLine(int Line, bool Raised) {
  if (::ioctl(FFd, Raised ? TIOCMBIS : TIOCMBIC, &Line) != 0 && !IsNoSuchLine(errno)) {
    ThrowErrno("serial port modem line change failed");
  }
}

void TPosixSerialDevice::SetRTS(bool Raised) {
  SetModemLine(TIOCM_RTS, Raised);
}
void TPosixSerialDevice::SetDTR(bool Raised) {
  SetModemLine(TIOCM_DTR, Raised);
}

void TPosixSerialDevice::Interrupt() {
  if (FWakeFd >= 0) ::eventfd_write(FWakeFd, 1);
}

}  // namespace modbus
