#pragma once

#include <cstdint>
#include <string>

namespace sim {

// The simulator's end of the line: a pseudo-terminal whose master the simulator serves and
// whose slave is the "serial port" the suite opens. The simulator keeps a descriptor of the
// slave open itself, so the master never sees a hang-up while the suite closes and reopens
// the port, and so it can read the speed the suite set.
class TPtyPort {
 public:
  // Opens the pair; throws std::system_error when the system will not give one.
  TPtyPort();
  ~TPtyPort();
  TPtyPort(const TPtyPort&) = delete;
  TPtyPort& operator=(const TPtyPort&) = delete;

  int Master() const { return FMaster; }
  const std::string& SlavePath() const { return FSlavePath; }

  // The speed in bits per second the slave is set to now (0 when it cannot be read).
  std::uint32_t SlaveSpeed() const;
  // Drops whatever is queued in either direction, e.g. a reply nobody read.
  void Flush();

 private:
  int FMaster = -1;
  int FSlave = -1;
  std::string FSlavePath;
};

}  // namespace sim
