/*
 * Prints one line for each stored copy: controller, time taken and path. With a port given, it
 * first connects to learn the controller's caption and narrows the list to it; otherwise no
 * session is opened.
 */
#include "cli/backups_command.h"

#include <chrono>

#include "cli/cli_session.h"
#include "cli/transfer_commands.h"
#include "params/backups.h"

namespace cli {

int RunBackups(const TBackupsOptions& Options, std::ostream& Out, std::ostream& Err) {
  const params::TBackupFolder Folder;
  std::optional<std::string> Caption;
  if (Options.Port) {
    TSession S(Options.Port);
    if (!S.Connect(
            std::chrono::milliseconds(static_cast<long long>(Options.TimeoutSeconds * 1000)))) {
      Err << "torvan: no controller found\n";
      return ExitStopped;
    }
    // Kept outside the block because the session and its form end at the closing brace.
    Caption = S.Form.Model["modulo"].Text;
  }
  const auto Copies = Folder.List(Caption);
  if (Copies.empty()) {
    Out << "no as-found copies" << (Caption ? " of " + *Caption : std::string()) << " in "
        << (Caption ? Folder.FolderOf(*Caption) : Folder.Root()).string() << '\n';
    // An empty list is an answer, not a failure.
    return ExitOk;
  }
  for (const auto& C : Copies)
    Out << C.Controller << "  " << C.Taken << "  " << C.Path.string() << '\n';
  return ExitOk;
}

}  // namespace cli
