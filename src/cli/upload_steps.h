#pragma once

#include <optional>
#include <ostream>

#include "cli/cli_session.h"
#include "cli/transfer_commands.h"

namespace cli {

// A word sent was not taken: the controller clamped it or kept its value.
inline constexpr int ExitNotTaken = 4;

// The steps of `torvan upload` around the write cycle: the as-found copy before anything is
// sent, and the report of the check after.

// Writes the copy and starts the upload; ExitOk, or ExitBadFile after saying why no copy
// could be written (nothing was sent then).
int StartUpload(TSession& S, const TTransferOptions& Options, std::ostream& Out, std::ostream& Err);

// When the upload reached its check: the words the controller did not take, or that it took
// everything, with the exit code. Nothing when the upload stopped before its check.
std::optional<int> ReportCheck(TSession& S, std::ostream& Out, std::ostream& Err);

}  // namespace cli
