#pragma once

// The torvan command run as a child process, as a user meets it: its exit code and what it
// printed. TORVAN_CLI_PATH names the built command.
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace clitest {

struct TRun {
  int Code = -1;  // -1: it did not end in time, or not by itself
  std::string Out, Err;
};

inline std::string Joined(const std::vector<std::string>& Args) {
  std::string S = "torvan";
  for (const auto& A : Args) S += " " + A;
  return S;
}

// Reads stdout to its end (a long listing never fills the pipe) and waits for the exit.
inline TRun Finish(testsupport::TChildProcess& P, std::string Out = "") {
  using namespace std::chrono_literals;
  while (const auto Line = P.ReadLine(30s)) Out += *Line + "\n";
  const auto Status = P.Wait(30s);
  TRun R;
  R.Out = std::move(Out);
  R.Err = P.Stderr();
  if (Status && WIFEXITED(*Status)) R.Code = WEXITSTATUS(*Status);
  return R;
}

inline TRun Torvan(const std::vector<std::string>& Args) {
  std::vector<std::string> Argv = {TORVAN_CLI_PATH};
  Argv.insert(Argv.end(), Args.begin(), Args.end());
  testsupport::TChildProcess P(Argv);
  return Finish(P);
}

inline bool Has(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

}  // namespace clitest
