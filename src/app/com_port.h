#pragma once

#include <cstdint>
#include <string>

namespace app {

// The plain byte-stream port of the firmware transfer. The port scan keeps its name and
// speed equal to the controller link's; the transfer itself opens it.
struct TComPort {
  std::string Port;
  std::uint32_t CustomBaudRate = 115200;
  bool Active = false;
  void Close() { Active = false; }
};

}  // namespace app
