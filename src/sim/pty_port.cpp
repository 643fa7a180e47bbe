/*
 * Opens a pseudo-terminal pair in the constructor and holds both descriptors until the destructor
 * closes them. The slave's path comes from the master, which must be granted and unlocked before
 * the slave can be opened. Speed is read from the slave, while a flush empties both ends.
 */
#include "sim/pty_port.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "modbus/posix_serial_device.h"

namespace sim {

namespace {
[[noreturn]] void Fail(const char* What) {
  throw std::system_error(errno, std::generic_category(), What);
}
}  // namespace

TPtyPort::TPtyPort() {
  FMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (FMaster < 0) Fail("posix_openpt");
  char Name[128];
  if (::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0 ||
      ::ptsname_r(FMaster, Name, sizeof Name) != 0) {
    // close() may overwrite errno, so the cause is saved for Fail. A throwing constructor never
    // runs the destructor, hence the close here.
    const int Err = errno;
    ::close(FMaster);
    errno = Err;
    Fail("pseudo-terminal slave");
  }
  FSlavePath = Name;
  FSlave = ::open(Name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (FSlave < 0) {
    const int Err = errno;
    ::close(FMaster);
    errno = Err;
    Fail(Name);
  }
  // Raw from the start: a fresh terminal echoes, and an echo would return every reply to us.
  termios T{};
  if (::tcgetattr(FSlave, &T) == 0) {
    ::cfmakeraw(&T);
    ::tcsetattr(FSlave, TCSANOW, &T);
  }
}

TPtyPort::~TPtyPort() {
  if (FSlave >= 0) ::close(FSlave);
  if (FMaster >= 0) ::close(FMaster);
}

std::uint32_t TPtyPort::SlaveSpeed() const {
  return modbus::GetTerminalSpeed(FSlave);
}

void TPtyPort::Flush() {
  ::tcflush(FSlave, TCIOFLUSH);
  ::tcflush(FMaster, TCIOFLUSH);
}

}  // namespace sim
