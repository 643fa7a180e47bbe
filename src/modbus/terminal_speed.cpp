// Kept apart from the termios code: <asm/termbits.h> (termios2, BOTHER) and glibc's
// <termios.h> define the same names and cannot share a translation unit.
#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cstdint>

namespace modbus {

bool SetTerminalSpeed(int Fd, std::uint32_t Speed) {
  if (Speed == 0) return false;
  struct termios2 T {};
  if (::ioctl(Fd, TCGETS2, &T) != 0) return false;
  // BOTHER takes any rate in bits per second, standard ones included.
  T.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  T.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
  T.c_ispeed = Speed;
  T.c_ospeed = Speed;
  return ::ioctl(Fd, TCSETS2, &T) == 0;
}

std::uint32_t GetTerminalSpeed(int Fd) {
  struct termios2 T {};
  if (::ioctl(Fd, TCGETS2, &T) != 0) return 0;
  return T.c_ospeed;
}

}  // namespace modbus
