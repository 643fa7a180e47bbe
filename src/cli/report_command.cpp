/*
 * Makes the service report in one pass: the optional comparison file, the controller's parameters,
 * then the session's report object, which the session's loop drives until it stops running. The
 * outcome is then turned into an exit code and one line of text.
 */
#include "cli/report_command.h"

#include <chrono>
#include <memory>

#include "cli/cli_session.h"
#include "cli/parameter_source.h"
#include "cli/transfer_commands.h"
#include "suite/service_report.h"

namespace cli {

namespace {

// Every request ends within the link's time-out; this only guards against the unforeseen.
constexpr std::chrono::minutes ReadLimit{2};

}  // namespace

int RunReport(const TReportOptions& Options, std::ostream& Out, std::ostream& Err) {
  // The file first: one that cannot be read stops the report before any port is opened.
  std::unique_ptr<TParameterSource> Against;
  if (Options.Against) {
    Against = ReadParameterFile(*Options.Against, Err);
    if (!Against) return ExitBadFile;
  }
  // Declared after Against and so destroyed before it: the report inside the session is gone
  // before the image handed to it in Side.
  std::unique_ptr<TSession> Session;
  if (!ReadControllerSource(Session, Options.Port, Options.TimeoutSeconds, "report", Err))
    return ExitStopped;
  auto& Report = Session->Form.Report;
  std::optional<editor::TCompareSide> Side;
  if (Against) Side = editor::TCompareSide{Against->Name, Against->Image};
  // When Start returns false there is nothing to wait for, and the switch below still reports the
  // outcome.
  if (Report.Start(Options.File, Side)) {
    if (!Session->Loop.RunUntil([&Report] { return !Report.Running(); }, ReadLimit)) {
      Err << "torvan: report stopped: the controller did not finish within "
          << std::chrono::duration_cast<std::chrono::seconds>(ReadLimit).count() << " s\n";
      return ExitStopped;
    }
  }
  using TOutcome = suite::TServiceReport::TOutcome;
  switch (Report.Outcome()) {
    case TOutcome::Written:
      break;
    case TOutcome::NotWritten:
      Err << "torvan: " << Report.Problem() << '\n';
      return ExitBadFile;
    // Every outcome other than a finished file or a failed write ends here, so a newly added one
    // would exit as stopped.
    default:
      Err << "torvan: report stopped: " << Report.Problem() << '\n';
      return ExitStopped;
  }
  const auto& C = Report.Content();
  Out << "report of " << Session->Where() << " written to " << Options.File;
  if (C.Differences) {
    // Spelled as compare spells it.
    const auto N = C.Differences->Differences.size();
    // One difference gives "1 word differs from", three give "3 words differ from"; Differences is
    // unset when no comparison was made, and the line then ends at the file name.
    if (N == 0) {
      Out << " (no differences from " << C.Differences->Sides.back() << ")";
    } else {
      Out << " (" << N << (N == 1 ? " word differs from " : " words differ from ")
          << C.Differences->Sides.back() << ")";
    }
  }
  Out << '\n';
  return ExitOk;
}

}  // namespace cli
