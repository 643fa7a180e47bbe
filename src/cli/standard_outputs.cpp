#include "cli/standard_outputs.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

namespace cli {

// Buffered as the C library buffers these descriptors: what is written goes out at a flush
// and when a few kilobytes have gathered, and on a terminal at each line end too. Commands
// rely on that: an upload's listing reaches a pipe only once Ctrl+C is handled. The first
// failure is kept; what comes after it is dropped, and the stream goes bad.
class TStandardOutputs::TBuffer : public std::streambuf {
 public:
  explicit TBuffer(int Fd) : FFd(Fd), FByLine(::isatty(Fd) == 1) {}

  // The error number of the first failed write; 0 while none failed.
  int Error() {
    std::lock_guard Lock(FMutex);
    return FError;
  }

 protected:
  std::streamsize xsputn(const char* S, std::streamsize N) override {
    std::lock_guard Lock(FMutex);
    if (FError) return 0;
    const std::string_view Text(S, static_cast<std::size_t>(N));
    FPending += Text;
    if (FPending.size() >= 4096 ||
        (FByLine && Text.find_first_of("\n\r") != std::string_view::npos))
      Drain();
    return FError ? 0 : N;
  }

  int_type overflow(int_type C) override {
    if (traits_type::eq_int_type(C, traits_type::eof())) return sync() == 0 ? 0 : C;
    const char Ch = traits_type::to_char_type(C);
    return xsputn(&Ch, 1) == 1 ? C : traits_type::eof();
  }

  int sync() override {
    std::lock_guard Lock(FMutex);
    Drain();
    return FError ? -1 : 0;
  }

 private:
  void Drain() {
    std::size_t Done = 0;
    while (!FError && Done < FPending.size()) {
      const ssize_t W = ::write(FFd, FPending.data() + Done, FPending.size() - Done);
      if (W < 0 && errno == EINTR) continue;
      if (W <= 0) FError = W < 0 ? errno : EIO;
      if (W > 0) Done += static_cast<std::size_t>(W);
    }
    FPending.clear();
  }

  const int FFd;
  const bool FByLine;
  std::mutex FMutex;
  std::string FPending;
  int FError = 0;
};

TStandardOutputs::TStandardOutputs()
    : FOut(std::make_unique<TBuffer>(STDOUT_FILENO)),
      FErr(std::make_unique<TBuffer>(STDERR_FILENO)) {
  ::signal(SIGPIPE, SIG_IGN);
  FOldOut = std::cout.rdbuf(FOut.get());
  FOldErr = std::cerr.rdbuf(FErr.get());
}

TStandardOutputs::~TStandardOutputs() {
  std::cout.flush();
  std::cerr.flush();
  std::cout.rdbuf(FOldOut);
  std::cerr.rdbuf(FOldErr);
}

int TStandardOutputs::Finish(int Code, int FailedCode) {
  std::cout.flush();
  std::cerr.flush();
  const int OutError = FOut->Error();
  if (OutError && OutError != EPIPE)
    std::cerr << "torvan: cannot write to standard output: " << std::strerror(OutError)
              << std::endl;
  if (!OutError && !FErr->Error()) return Code;
  return std::max(Code, FailedCode);
}

}  // namespace cli
