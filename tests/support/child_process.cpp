/*
 * Runs a program for a test, reads its output line by line against a deadline, and ends it.
 * Standard output comes through a pipe, while standard error goes to a temporary file, so a child
 * that logs a lot there cannot block on an unread pipe. ReadLine keeps surplus bytes in FPending
 * for its next call. Wait and Stop share FExited and FStatus, which keep the result because a
 * child can be reaped only once.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {
using TClock = std::chrono::steady_clock;
}

std::string BuiltProgram(const std::string& InBuild) {
  namespace fs = std::filesystem;
  const fs::path Self = fs::canonical("/proc/self/exe");
  // Climbs from the running test's own folder to the nearest one holding CMakeCache.txt, so the
  // result does not depend on the working directory.
  for (fs::path Folder = Self.parent_path(); Folder != Folder.root_path();
       Folder = Folder.parent_path()) {
    if (fs::exists(Folder / "CMakeCache.txt")) return (Folder / InBuild).string();
  }
  throw std::runtime_error(Self.string() + " is not inside a build folder");
}

TChildProcess::TChildProcess(const std::vector<std::string>& Argv) {
  if (Argv.empty()) throw std::runtime_error("no program to start");
  char ErrTemplate[] = "/tmp/torvan-child-stderr-XXXXXX";
  const int ErrFd = ::mkstemp(ErrTemplate);
  if (ErrFd < 0) throw std::runtime_error(std::string("mkstemp: ") + std::strerror(errno));
  FErrPath = ErrTemplate;
  int Pipe[2];
  // O_CLOEXEC closes the child's copies of both ends at exec; the duplicate made on standard
  // output does not inherit the flag and stays open.
  if (::pipe2(Pipe, O_CLOEXEC) != 0) {
    ::close(ErrFd);
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&Actions, ErrFd, STDERR_FILENO);
  // A fresh signal mask and default dispositions, whatever the test runner set.
  posix_spawnattr_t Attr;
  posix_spawnattr_init(&Attr);
  sigset_t Empty, All;
  sigemptyset(&Empty);
  sigfillset(&All);
  posix_spawnattr_setsigmask(&Attr, &Empty);
  posix_spawnattr_setsigdefault(&Attr, &All);
  posix_spawnattr_setflags(&Attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> Args;
  for (const auto& A : Argv) Args.push_back(const_cast<char*>(A.c_str()));
  // The argument array must end with a null pointer.
  Args.push_back(nullptr);
  // posix_spawnp returns the error number instead of setting errno, hence strerror(Err) below.
  const int Err = ::posix_spawnp(&FPid, Args[0], &Actions, &Attr, Args.data(), environ);
  posix_spawn_file_actions_destroy(&Actions);
  posix_spawnattr_destroy(&Attr);
  ::close(Pipe[1]);
  ::close(ErrFd);
  // A constructor that throws gets no destructor call, so the pipe and the file are released here.
  if (Err != 0) {
    ::close(Pipe[0]);
    ::unlink(FErrPath.c_str());
    throw std::runtime_error("cannot start " + Argv[0] + ": " + std::strerror(Err));
  }
  // The parent's write end is already closed, so reads see the end of the output once no other
  // process holds it.
  FOut = Pipe[0];
}

TChildProcess::~TChildProcess() {
  Stop();
  if (FOut >= 0) ::close(FOut);
  ::unlink(FErrPath.c_str());
}

// Returns a line without its newline. Text that ends without one is not returned, and stays in
// FPending.
std::optional<std::string> TChildProcess::ReadLine(std::chrono::milliseconds Limit) {
  const auto Deadline = TClock::now() + Limit;
  for (;;) {
    if (const auto Eol = FPending.find('\n'); Eol != std::string::npos) {
      std::string Line = FPending.substr(0, Eol);
      FPending.erase(0, Eol + 1);
      return Line;
    }
    const auto Left =
        std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - TClock::now());
    if (Left.count() <= 0 || FOut < 0) return std::nullopt;
    pollfd P{FOut, POLLIN, 0};
    const int Ready = ::poll(&P, 1, static_cast<int>(Left.count()));
    // A signal cut the wait short; the loop works out the remaining time afresh.
    if (Ready < 0 && errno == EINTR) continue;
    if (Ready <= 0) return std::nullopt;
    char Buffer[512];
    const ssize_t N = ::read(FOut, Buffer, sizeof Buffer);
    if (N <= 0) return std::nullopt;  // closed
    FPending.append(Buffer, static_cast<std::size_t>(N));
  }
}

// Gives the raw waitpid status, not an exit code. The child is checked before the deadline, so a
// zero limit still looks once.
std::optional<int> TChildProcess::Wait(std::chrono::milliseconds Limit) {
  if (FPid <= 0) return std::nullopt;
  const auto Deadline = TClock::now() + Limit;
  while (!FExited) {
    int Status = 0;
    if (::waitpid(FPid, &Status, WNOHANG) == FPid) {
      FExited = true;
      FStatus = Status;
      break;
    }
    if (TClock::now() >= Deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return FStatus;
}

// Returns a status if the child ended within the limit after SIGTERM, and nothing if SIGKILL was
// needed.
std::optional<int> TChildProcess::Stop(std::chrono::milliseconds Limit) {
  if (FPid <= 0) return std::nullopt;
  // A reaped process's number may be reused, so no signal is sent to it.
  if (FExited) return FStatus;
  ::kill(FPid, SIGTERM);
  if (const auto Status = Wait(Limit)) return Status;
  ::kill(FPid, SIGKILL);
  int Status = 0;
  ::waitpid(FPid, &Status, 0);
  FExited = true;
  FStatus = Status;
  return std::nullopt;
}

// Reads the file from its start on each call, so it also works while the child is running.
std::string TChildProcess::Stderr() const {
  std::ifstream In(FErrPath);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

}  // namespace testsupport
