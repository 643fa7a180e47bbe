#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace cli {

class TSession;

struct TTransferOptions {
  std::string File;
  std::optional<std::string> Port;  // only this port instead of the whole list
  double TimeoutSeconds = 10;       // for finding the controller
  bool Force = false;  // upload: send values outside the file's or the controller's limits anyway
  bool NoBackup = false;  // upload: send even when no as-found copy can be written
  bool NoVerify = false;  // upload: do not read back what was written
};

// Exit codes of the transfer commands.
inline constexpr int ExitOk = 0;
inline constexpr int ExitBadFile = 1;  // unreadable, unwritable or not a parameter file
inline constexpr int ExitStopped = 2;  // no controller, or a chain stopped on the way
inline constexpr int ExitVariant = 3;  // the file belongs to another controller variant

// Finds the controller, runs the download button's read cycle (holiday table included where
// the controller has one) and writes the parameter file.
int RunDownload(const TTransferOptions& Options, std::ostream& Out, std::ostream& Err);

// Reads the parameter file (one with a value that is not cleanly one number is refused), finds
// the controller and refuses a file of another variant; otherwise refreshes what the
// controller holds with a read cycle and loads the file as the open button does. Values that
// would change and lie outside the file's limits or the controller's are refused unless
// Force. Then it keeps an as-found copy of the controller, uploads the blocks that differ,
// saying which were written, and reads them back to check that every word was taken. Ctrl+C
// stops after the block in flight.
int RunUpload(const TTransferOptions& Options, std::ostream& Out, std::ostream& Err);

// Runs the download button's read cycle on a connected session, as download does. Returns 0,
// or ExitStopped after saying on Err where the chain stopped.
int ReadController(TSession& S, std::ostream& Err, const char* Job);

}  // namespace cli
