#pragma once

#include <memory>
#include <ostream>

namespace cli {

// Standard output and standard error are outputs like any file: a write that fails (a full
// disk, /dev/full, a reader that went away) is an error of the command, not a success with
// the output lost. For as long as it lives, std::cout and std::cerr write to their
// descriptors through buffers that remember the first failure. A closed pipe no longer
// kills the program (SIGPIPE is ignored): an upload or a firmware transfer piped into a
// reader that quits runs to its safe end instead of stopping half-way.
class TStandardOutputs {
 public:
  TStandardOutputs();
  ~TStandardOutputs();
  TStandardOutputs(const TStandardOutputs&) = delete;
  TStandardOutputs& operator=(const TStandardOutputs&) = delete;

  // The exit code of a command that ended with Code: Code when everything it printed reached
  // its descriptor; otherwise at least FailedCode (1, or 2 for a command whose 1 is a result),
  // after a message on stderr. A closed pipe gets no message: whoever closed it is not
  // listening, and it is no fault worth one.
  int Finish(int Code, int FailedCode);

 private:
  class TBuffer;
  std::unique_ptr<TBuffer> FOut, FErr;
  std::streambuf* FOldOut = nullptr;
  std::streambuf* FOldErr = nullptr;
};

}  // namespace cli
