#pragma once

#include <linux/serial.h>
#include <poll.h>
#include <sys/types.h>

#include <cstddef>

namespace modbus {

// The system calls the serial device's read and write loops make, behind a seam so tests can
// inject interrupted calls, short writes and modem lines on a real pseudo-terminal.
class TPosixIo {
 public:
  virtual ~TPosixIo() = default;
  virtual int Poll(pollfd* Fds, nfds_t Count, int TimeoutMs);
  virtual ssize_t Read(int Fd, void* Buffer, std::size_t Size);
  virtual ssize_t Write(int Fd, const void* Data, std::size_t Size);
  // The modem status lines (TIOCMGET); -1 with errno on failure.
  virtual int ModemLines(int Fd, int* Lines);
  // The driver's serial settings (TIOCGSERIAL, TIOCSSERIAL); -1 with errno where the driver
  // has none (a pseudo-terminal, a USB modem).
  virtual int GetSerial(int Fd, serial_struct* Settings);
  virtual int SetSerial(int Fd, const serial_struct* Settings);

  // The real calls.
  static TPosixIo& System();
};

}  // namespace modbus
