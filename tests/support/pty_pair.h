#pragma once

#include <string>

namespace testsupport {

// A pseudo-terminal pair in raw mode. The slave side stands for the serial port the suite
// opens; the master side is where a scripted peer (or a peer Modbus stack) sits.
class TPtyPair {
 public:
  TPtyPair();
  ~TPtyPair();
  TPtyPair(const TPtyPair&) = delete;
  TPtyPair& operator=(const TPtyPair&) = delete;

  int Master() const { return FMaster; }
  int Slave() const { return FSlave; }
  const std::string& SlavePath() const { return FSlavePath; }

  // Closes the master side: to whoever holds the slave, the device has gone away.
  void CloseMaster();
  // Closes the test's own slave descriptor so that only the code under test holds it.
  void CloseSlave();

 private:
  int FMaster = -1;
  int FSlave = -1;
  std::string FSlavePath;
};

}  // namespace testsupport
