/*
 * Opens a pseudo-terminal pair, puts both ends in raw mode and closes each end at most once, on
 * request or in the destructor.
 */
#include "support/pty_pair.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

TPtyPair::TPtyPair() {
  char Name[256] = {};
  if (::openpty(&FMaster, &FSlave, Name, nullptr, nullptr) != 0)
    throw std::runtime_error("openpty failed");
  FSlavePath = Name;
  for (int Fd : {FMaster, FSlave}) {
    termios T{};
    ::tcgetattr(Fd, &T);
    ::cfmakeraw(&T);
    ::tcsetattr(Fd, TCSANOW, &T);
    ::fcntl(Fd, F_SETFD, FD_CLOEXEC);
  }
}

TPtyPair::~TPtyPair() {
  CloseMaster();
  CloseSlave();
}

void TPtyPair::CloseMaster() {
  if (FMaster >= 0) ::close(FMaster);
  // With -1 a second call does nothing and cannot close a descriptor number that was reused
  // meanwhile.
  FMaster = -1;
}

void TPtyPair::CloseSlave() {
  if (FSlave >= 0) ::close(FSlave);
  FSlave = -1;
}

}  // namespace testsupport
