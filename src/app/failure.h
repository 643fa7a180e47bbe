#pragma once

#include <stdexcept>
#include <string>

namespace app {

// A failure told twice: what() in the window's words, Plain() in the plain English of the
// command line, which never shows the window's texts ("cannot open /dev/ttyUSB0: No such
// file or directory", "new.Bin has 2048002 bytes: larger than any firmware image").
class TFailure : public std::runtime_error {
 public:
  TFailure(const std::string& Window, std::string Plain)
      : std::runtime_error(Window), FPlain(std::move(Plain)) {}
  const std::string& Plain() const { return FPlain; }

 private:
  std::string FPlain;
};

}  // namespace app
