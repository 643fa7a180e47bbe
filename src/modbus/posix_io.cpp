/*
 * Forwards each virtual call straight to the matching system call, leaving the return value and
 * errno as they are for the caller to interpret.
 */
#include "modbus/posix_io.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace modbus {

int TPosixIo::Poll(pollfd* Fds, nfds_t Count, int TimeoutMs) {
  return ::poll(Fds, Count, TimeoutMs);
}
ssize_t TPosixIo::Read(int Fd, void* Buffer, std::size_t Size) {
  return ::read(Fd, Buffer, Size);
}
ssize_t TPosixIo::Write(int Fd, const void* Data, std::size_t Size) {
  return ::write(Fd, Data, Size);
}

int TPosixIo::ModemLines(int Fd, int* Lines) {
  return ::ioctl(Fd, TIOCMGET, Lines);
}

int TPosixIo::GetSerial(int Fd, serial_struct* Settings) {
  return ::ioctl(Fd, TIOCGSERIAL, Settings);
}

int TPosixIo::SetSerial(int Fd, const serial_struct* Settings) {
  return ::ioctl(Fd, TIOCSSERIAL, Settings);
}

TPosixIo& TPosixIo::System() {
  // Built on first use and shared by all callers; the object holds no data of its own.
  static TPosixIo Io;
  return Io;
}

}  // namespace modbus
