/*
 * Starts an upload from the command-line options and later turns the result of its read-back check
 * into messages and an exit code. Both functions work on the session's Uploads object: StartUpload
 * sets it going, and ReportCheck reads the state its check has reached. ReportCheck therefore
 * belongs after the upload has run.
 */
#include "cli/upload_steps.h"

#include "editor/word_description.h"

#include "cli/upload_limits.h"
#include "params/controller_requests.h"
#include "params/word_table.h"

namespace cli {

int StartUpload(TSession& S, const TTransferOptions& Options, std::ostream& Out,
                std::ostream& Err) {
  auto& U = S.Form.Uploads;
  // Set before Upload is called, so that the run starts with the choice already made.
  U.Verify = !Options.NoVerify;
  using W = params::TSafeUpload::TWithoutCopy;
  using O = params::TSafeUpload::TOutside;
  if (!U.Upload(Options.NoBackup ? W::GoOn : W::Stop, params::TSafeUpload::TVariants::SameOnly,
                Options.Force ? O::Send : O::Refuse)) {
    // A false return has two causes. Refused values are looked at first; if there are none, the
    // message gives CopyError as the reason.
    if (!U.Refused.empty()) return ReportOutOfLimits(U.Refused, Options.File, false, Err);
    Err << "torvan: " << U.CopyError
        << "; nothing was sent (--no-backup sends without an as-found copy)\n";
    return ExitBadFile;
  }
  if (!U.LastCopy.empty()) {
    Out << "as-found copy of " << S.Form.Model["modulo"].Text << " saved to " << U.LastCopy.string()
        << '\n';
  } else if (!U.CopyError.empty()) {
    // Here the upload did start although the copy failed, so the error is only a warning.
    Err << "torvan: warning: " << U.CopyError << "; sending without an as-found copy\n";
  }
  return ExitOk;
}

std::optional<int> ReportCheck(TSession& S, std::ostream& Out, std::ostream& Err) {
  const auto& Check = S.Form.Uploads.Check;
  using TState = params::TUploadCheck::TState;
  if (Check.State() == TState::Failed) {
    Err << "torvan: the blocks were written, but reading them back stopped";
    // The link's failure is added only when the session holds one; otherwise the sentence ends
    // without a reason.
    if (const auto& F = S.Form.Requests.Failure()) Err << ": " << params::DescribeFailure(*F);
    Err << '\n';
    return ExitStopped;
  }
  // Any state other than Failed or Done means there is no verdict to report, and the caller must
  // choose the exit code.
  if (Check.State() != TState::Done) return std::nullopt;
  // Holiday words print as a bare index and plain numbers, while the others get their name and
  // format from the word table.
  for (const auto& W : Check.NotTaken()) {
    Err << "torvan: not taken: "
        << (W.Holiday ? "holiday word " + std::to_string(W.Word) : editor::WordName(W.Word))
        << ": sent " << (W.Holiday ? std::to_string(W.Sent) : params::FormatWord(W.Word, W.Sent))
        << ", the controller holds "
        << (W.Holiday ? std::to_string(W.Held) : params::FormatWord(W.Word, W.Held)) << '\n';
  }
  if (!Check.NotTaken().empty()) {
    Err << "torvan: the controller did not take " << Check.NotTaken().size()
        << (Check.NotTaken().size() == 1 ? " word" : " words") << " as sent\n";
    return ExitNotTaken;
  }
  Out << "checked: the controller holds every word as sent\n";
  return ExitOk;
}

}  // namespace cli
