#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/platform.h"
#include "loop/std_event_loop.h"
#include "suite/main_form.h"

namespace cli {

// The machine, but with the port list narrowed to one port when the user names it.
class TCliPlatform : public app::TSystemPlatform {
 public:
  explicit TCliPlatform(std::optional<std::string> Port) : FPort(std::move(Port)) {}
  std::vector<std::string> SerialPorts() override {
    if (FPort) return {*FPort};
    return app::TSystemPlatform::SerialPorts();
  }

 private:
  std::optional<std::string> FPort;
};

// How every sub-command's links talk, as the command line says.
struct TLinkOptions {
  // Replies end at their last byte when their size is announced, not after the silent
  // interval (the controller link and the meter link).
  bool Fast = false;
  // Tries of each request of the controller link; the window's link sends each once.
  std::uint32_t Tries = 1;
  // Each frame of the controller link on stderr, and the link's counters at the end.
  bool Trace = false;
  // The counters only.
  bool Stats = false;
};
// Set once by main before a sub-command runs.
TLinkOptions& LinkOptions();
// Applies LinkOptions() to the links of a window's core.
void ApplyLinkOptions(suite::TForm1& Form);

// Why the core failed, in the command line's words: the English of a failure told in both
// languages (app::TFailure), never the window's sentence.
std::string PlainCause(std::exception_ptr E);

// The main window's core on a plain loop, driven as the window would be: press connect,
// wait for the controller, then run request chains to their end.
class TSession {
 public:
  explicit TSession(std::optional<std::string> Port);
  ~TSession();
  TSession(const TSession&) = delete;
  TSession& operator=(const TSession&) = delete;

  // The connect button's scan; false when no controller answered within Limit.
  bool Connect(std::chrono::milliseconds Limit);
  // Runs the loop until no request of the parameter subsystem is waiting any more. Every
  // request ends within the link's time-out, so this returns; Limit only guards against the
  // unforeseen. False when Limit passed.
  bool RunChain(std::chrono::milliseconds Limit);
  // RunChain, then whether every request was answered; false after saying on Err where the
  // job stopped ("torvan: Job stopped: register 14000 (...) did not answer: no reply").
  bool Finish(std::chrono::milliseconds Limit, const char* Job, std::ostream& Err);
  // "TorvanC3-240703-00345 on /dev/pts/4".
  std::string Where() const;

  loop::TStdEventLoop Loop;
  TCliPlatform Platform;
  suite::TForm1 Form;
};

}  // namespace cli
