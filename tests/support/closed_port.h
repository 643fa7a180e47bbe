#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace testsupport {

// A port on 127.0.0.1 that the system just handed out and nothing listens on.
inline std::string ClosedTcpPort() {
  const int Fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t Len = sizeof A;
  ::bind(Fd, reinterpret_cast<sockaddr*>(&A), Len);
  ::getsockname(Fd, reinterpret_cast<sockaddr*>(&A), &Len);
  ::close(Fd);
  return std::to_string(ntohs(A.sin_port));
}

}  // namespace testsupport
