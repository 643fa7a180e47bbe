#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// A program of this build, named by its path inside the build folder ("src/cli/torvan"). The
// build folder is found from the running test program's own place, so the tests compile to
// the same objects in every clone (and the compiler cache serves a fresh checkout).
std::string BuiltProgram(const std::string& InBuild);

// A program started by a test: its stdout comes back through a pipe to be read line by
// line with a bounded wait, its stderr goes to a file the test can read afterwards. The
// test stops it by its process id (SIGTERM, then SIGKILL if it will not go); the destructor
// does that for a test that forgot or failed half-way.
class TChildProcess {
 public:
  // Starts Argv[0] (a path, or a bare name looked up on PATH) with Argv; throws
  // std::runtime_error when it cannot be started.
  explicit TChildProcess(const std::vector<std::string>& Argv);
  ~TChildProcess();
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  pid_t Pid() const { return FPid; }

  // The next line of stdout (without its newline), or nothing when none came within Limit
  // or the program closed its stdout.
  std::optional<std::string> ReadLine(std::chrono::milliseconds Limit);

  // Waits up to Limit for the program to end by itself; returns the wait status, or nothing
  // while it still runs.
  std::optional<int> Wait(std::chrono::milliseconds Limit);

  // Sends SIGTERM and waits up to Limit for the exit, then kills. Returns the wait status,
  // or nothing when it had to be killed. Safe to call twice.
  std::optional<int> Stop(std::chrono::milliseconds Limit = std::chrono::milliseconds(5000));

  // Everything the program wrote to stderr so far.
  std::string Stderr() const;

 private:
  pid_t FPid = -1;
  int FOut = -1;
  std::string FPending;
  std::string FErrPath;
  bool FExited = false;
  int FStatus = 0;
};

}  // namespace testsupport
