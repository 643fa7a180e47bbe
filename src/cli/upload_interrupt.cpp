/*
 * Turns Ctrl+C during an upload into a flag the write cycle polls, and reports what became of each
 * block. The handler does nothing but set the flag; AfterConfirmed later reads it and drops the
 * pending save requests. The flag and the saved signal action sit at file scope, so the lifetimes
 * of two TUploadInterrupt objects must not overlap.
 */
#include "cli/upload_interrupt.h"

#include <signal.h>

#include <algorithm>
#include <atomic>

namespace cli {

namespace {

// Atomic because the signal handler can set it at any point while ordinary code reads it.
std::atomic<bool> Interrupted{false};
struct sigaction Previous {};

extern "C" void OnUploadInterrupt(int) {
  Interrupted = true;
}

}  // namespace

TUploadInterrupt::TUploadInterrupt(std::ostream& Out) {
  // Cleared before the handler goes in: clearing it afterwards could wipe out a Ctrl+C that had
  // just arrived.
  Interrupted = false;
  // SA_RESTART lets restartable system calls resume after the signal instead of failing with
  // EINTR.
  struct sigaction Action {};
  Action.sa_handler = OnUploadInterrupt;
  sigemptyset(&Action.sa_mask);
  // The handler is used once; the next Ctrl+C ends the program the usual way.
  Action.sa_flags = SA_RESETHAND | SA_RESTART;
  ::sigaction(SIGINT, &Action, &Previous);
  // Only now: whoever waits for this output to press Ctrl+C finds the handler in place.
  Out.flush();
}

TUploadInterrupt::~TUploadInterrupt() {
  ::sigaction(SIGINT, &Previous, nullptr);
}

bool TUploadInterrupt::Requested() const {
  return Interrupted.load();
}

void TUploadInterrupt::AfterConfirmed(params::TWriteCycle& Cycle) const {
  if (!Requested()) return;
  Cycle.savepar1 = Cycle.savepar2 = Cycle.savepar3 = Cycle.saveFeriado = false;
}

int TUploadInterrupt::Report(const std::vector<const params::TWriteBlock*>& Planned,
                             const std::vector<const params::TWriteBlock*>& Written,
                             std::ostream& Out, std::ostream& Err) const {
  std::size_t Missing = 0;
  for (const auto* B : Planned) {
    // Blocks are matched by address, not content, so both lists must point at the same block
    // objects.
    if (std::find(Written.begin(), Written.end(), B) != Written.end()) continue;
    ++Missing;
    // The last register is inclusive: Start 100 with Count 10 prints 100..109.
    Out << B->Name << " not written (registers " << B->Start << ".." << B->Start + B->Count - 1
        << ")\n";
  }
  Err << "torvan: upload interrupted (Ctrl+C): " << Written.size() << " of " << Planned.size()
      << " blocks written";
  if (Missing) Err << "; the controller keeps its old values in the blocks not written";
  Err << '\n';
  return ExitInterrupted;
}

void ReportUnconfirmed(const params::TUploadRecord& Record, std::ostream& Out) {
  for (const auto& [B, Fate] : Record.Outcome()) {
    if (Fate == params::TBlockFate::Written) continue;
    const bool Unconfirmed = Fate == params::TBlockFate::NotConfirmed;
    Out << B->Name << (Unconfirmed ? " not confirmed" : " not sent") << " (registers " << B->Start
        << ".." << B->Start + B->Count - 1 << ")"
        << (Unconfirmed ? ": the controller may hold it or not" : "") << '\n';
  }
}

}  // namespace cli
