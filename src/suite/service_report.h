#pragma once

#include <functional>
#include <optional>
#include <string>

#include "editor/parameter_compare.h"
#include "loop/timer.h"
#include "params/parameter_image.h"
#include "report/report_content.h"

namespace suite {

class TForm1;

// "Relatório de serviço…": one status read and both logs, through the same requests the
// status and log pages make, then the report of everything the core knows of the connected
// controller written as one HTML file. The window starts it from the tree; torvan report
// starts it after its own download and runs the loop until it ends.
class TServiceReport {
 public:
  static constexpr const char* Item = "relatorio";

  enum class TOutcome { None, Running, Written, Stopped, NotWritten };

  explicit TServiceReport(TForm1& Form);

  // The window's action: refuses on the status line without a controller whose parameters
  // were read on this connection; otherwise asks where to write and starts.
  void relatorioClick();
  // Starts the reads; when they end the report goes to Path. Parameters are listed as the
  // controller holds them; Against, when given, is compared with them. False (and the status
  // line says why) when there is no controller to ask or a report is already being made.
  bool Start(const std::string& Path, std::optional<editor::TCompareSide> Against = {});

  bool Running() const { return FOutcome == TOutcome::Running; }
  TOutcome Outcome() const { return FOutcome; }
  // Why the last report stopped or was not written ("register 7102 (...) did not answer").
  const std::string& Problem() const { return FProblem; }
  // What the last report holds, for the command line's summary.
  const report::TReportContent& Content() const { return FContent; }
  // Called once the report was written or given up.
  std::function<void()> OnFinished;

  // The identity, port, speed, status and counters as the core holds them now.
  static report::TReportContent Gather(const TForm1& Form);

 private:
  enum class TStep { Status, Failures, Events };
  void Poll();
  bool Issue(const std::function<void()>& Request);
  void TakeLog(const std::string& Title);
  void Write();
  void Stop(TOutcome Outcome, const std::string& Problem, const std::string& Said);
  void KeepView();
  void RestoreView();

  TForm1& FForm;
  loop::TTimer FPoll;
  TStep FStep = TStep::Status;
  TOutcome FOutcome = TOutcome::None;
  std::string FPath;
  std::optional<editor::TCompareSide> FAgainst;
  std::uint32_t FStatusReplies = 0;
  std::string FProblem;
  // The pages the window showed when the report started: the status and log reads bring
  // their own pages forward, and the technician is put back where they were.
  struct TView {
    std::string Main, Area;
    bool FileButtons = false;
  };
  std::optional<TView> FView;
  report::TReportContent FContent;
  // The controller's own values when the editor holds changes not yet sent.
  params::TParameterImage::THold FHeldHold{};
  params::TParameterImage FHeld{FHeldHold};
};

}  // namespace suite
