/*
 * Makes the service report in steps driven by a timer, so the event loop keeps running while the
 * controller answers. Start checks the conditions and asks for the status; Poll waits until the
 * requests are idle, then asks for the failure log, the event log and finally calls Write. A
 * report under way ends in Stop, whether written or not, which puts the pages back and calls
 * OnFinished. The steps share FContent, which collects the logs before Write fills in the rest.
 */
#include "suite/service_report.h"

#include <cstdio>
#include <sstream>

#include "app/identification.h"
#include "app/output_path.h"
#include "files/whole_file.h"
#include "params/parameter_file_format.h"
#include "report/report_html.h"
#include "suite/main_form.h"

namespace suite {

namespace {

// Often enough that the report follows the last reply at once, seldom enough to cost nothing.
constexpr std::uint32_t PollMs = 20;
constexpr const char* Said = "Relatório de serviço";
// The report is the customer's, in Portuguese: the sides of its differences are named so.
constexpr const char* OnScreen = "na tela, não enviado";
constexpr const char* Controller = "controlador";

// Splits at line feeds. Empty lines inside the text are kept, but a closing line feed adds none:
// "a\n\nb\n" gives "a", "" and "b", and empty text gives no lines.
std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> L;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) L.push_back(Line);
  return L;
}

}  // namespace

// Runs while the form is still being constructed, so it may use only members declared above
// Report. The timer is left off until Start has a request to wait for.
TServiceReport::TServiceReport(TForm1& Form) : FForm(Form), FPoll(Form.Loop, PollMs, false) {
  FForm.Model.Declare(Item, app::Captioned("Relatório de serviço…"));
  FPoll.OnTimer = [this] { Poll(); };
}

void TServiceReport::relatorioClick() {
  auto& F = FForm;
  if (!F.Requests.Open() || F.Ident.Identifications == 0) {
    F.StatusLine.Notice(std::string(Said) + ": conecte um controlador primeiro.");
    return;
  }
  // The copy must also carry the caption of the controller now shown; one taken from another
  // controller does not count as a download of this one.
  if (!F.Uploads.AsFound.Known() || F.Uploads.AsFound.Caption() != F.Model["modulo"].Text) {
    F.StatusLine.Notice(std::string(Said) + ": baixe os parâmetros do controlador primeiro.");
    return;
  }
  const auto Picked = F.Platform.SaveFileDialog(Item, "Relatório de serviço |*.html");
  // A cancelled dialog leaves the last report's outcome and content as they were.
  if (!Picked) return;
  // The extension added, a device or a folder refused before the controller is asked anything.
  const app::TSaveTarget Target = app::SaveTarget(*Picked, ".html");
  // While a report runs, a bad path is not passed to Stop, since that would end the running
  // report. The call falls through to Start, which refuses without touching it.
  if (!Target.Problem.empty() && !Running()) {
    Stop(TOutcome::NotWritten, Target.Problem,
         std::string(Said) + " não gravado: " + Target.Problem);
    return;
  }
  Start(Target.Path);
}

// Callers can come here without relatorioClick, so the connection is checked again. The refusals
// after the first go through Stop, so OnFinished is called before false is returned.
bool TServiceReport::Start(const std::string& Path, std::optional<editor::TCompareSide> Against) {
  auto& F = FForm;
  // Refused with a notice alone: Stop would switch off the timer and overwrite the outcome of the
  // report in progress.
  if (Running()) {
    F.StatusLine.Notice(std::string(Said) + ": um relatório já está sendo feito.");
    return false;
  }
  if (!F.Requests.Open() || F.Ident.Identifications == 0) {
    Stop(TOutcome::Stopped, "no controller is connected",
         std::string(Said) + ": conecte um controlador primeiro.");
    return false;
  }
  // A path that cannot be written is refused before the controller is asked anything.
  if (const app::TPathProblem Problem = app::CheckOutputPath(Path); !Problem.None()) {
    Stop(TOutcome::NotWritten, Problem.Plain,
         std::string(Said) + " não gravado: " + Problem.Window);
    return false;
  }
  FPath = Path;
  FAgainst = std::move(Against);
  FContent = {};
  FProblem.clear();
  FOutcome = TOutcome::Running;
  KeepView();
  F.StatusLine.Notice(std::string(Said) + ": lendo o estado e os logs…");
  // A failure left from before would otherwise be taken by the first Poll as this report's own.
  F.Requests.ClearFailure();
  // The count before the request lets Poll tell a reply from a link that merely went idle: if it
  // was 7 and is still 7, no status came.
  FStatusReplies = F.Status.Replies;
  FStep = TStep::Status;
  // A status poll of the live page may be on its way already; its reply serves as well.
  if (!Issue([&F] { F.Status.Timer7Timer(); })) return false;
  FPoll.SetEnabled(true);
  return true;
}

// Tells whether there is something to wait for. Either the count of issued requests moved, or one
// is still under way; if it stays at 41 and Requests is idle, no reply will come and the report
// stops here instead of taking old values for new ones.
bool TServiceReport::Issue(const std::function<void()>& Request) {
  const auto Before = FForm.Requests.Issued();
  Request();
  if (FForm.Requests.Issued() != Before || !FForm.Requests.Idle()) return true;
  Stop(TOutcome::Stopped, "the link closed before the report's reads were made",
       std::string(Said) + " interrompido: a conexão foi fechada.");
  return false;
}

// Both logs are read from the same memo, so the text must be copied before the next log is asked
// for.
void TServiceReport::TakeLog(const std::string& Title) {
  FContent.Logs.push_back({Title, Lines(FForm.Model[monitor::LogMemo].Text)});
}

void TServiceReport::Poll() {
  auto& F = FForm;
  // Idle is the only sign of completion used here, so requests made by other pages also delay the
  // next step.
  if (!Running() || !F.Requests.Idle()) return;
  if (const auto& Failure = F.Requests.Failure()) {
    Stop(TOutcome::Stopped, params::DescribeFailure(*Failure),
         std::string(Said) + " interrompido: " +
             (Failure->LinkClosed ? std::string("a conexão foi fechada.")
                                  : "o controlador não respondeu ao registro " +
                                        std::to_string(Failure->Request.Start) + "."));
    return;
  }
  switch (FStep) {
    case TStep::Status:
      if (F.Status.Replies == FStatusReplies) {
        Stop(TOutcome::Stopped, "the link closed before register 14000 answered",
             std::string(Said) + " interrompido: o estado não foi lido.");
        return;
      }
      // The step moves on before the request is made. The result of Issue needs no check, because
      // on false it has already called Stop and switched the timer off.
      FStep = TStep::Failures;
      Issue([&F] { F.FailureLog.Click(); });
      return;
    case TStep::Failures:
      TakeLog(F.FailureLog.Kind.Title);
      FStep = TStep::Events;
      Issue([&F] { F.EventLog.Click(); });
      return;
    case TStep::Events:
      TakeLog(F.EventLog.Kind.Title);
      Write();
      return;
  }
}

// Reads what the form holds and sends nothing. Logs, parameters and differences are left for Write
// to add.
report::TReportContent TServiceReport::Gather(const TForm1& F) {
  report::TReportContent C;
  const auto& Id = F.Ident;
  const auto* Known = app::FindModel(Id.Hold[0]);
  // A code without a known model still gives a report: a code 99 missing from the table is named
  // "modelo desconhecido 99".
  C.Model = Known ? Known->Name : "modelo desconhecido " + std::to_string(Id.Hold[0]);
  C.ModelCode = Id.Hold[0];
  C.Variant = Id.Hold[1];
  C.Serial = Id.Hold[2];
  C.Date = app::PackedDate(Id.Hold[3]);
  C.DateProblem = app::DateProblem(Id.Hold[3]);
  C.Caption = F.Model["modulo"].Text;
  C.Port = F.Link.ModbusConnection1.Port();
  C.Speed = F.Link.ModbusConnection1.CustomBaudRate();
  C.Made = F.Platform.Now();
  C.Status = monitor::StatusSummary(F.Image, Id.Hold[0]);
  C.Counters = F.Traffic.Counters();
  return C;
}

void TServiceReport::Write() {
  auto& F = FForm;
  report::TReportContent C = Gather(F);
  // Taken over before FContent is replaced below, or the logs read by Poll would be lost.
  C.Logs = std::move(FContent.Logs);
  // The controller's values: what the last read or confirmed write left, not changes the
  // editor holds but has not sent; those are listed as differences.
  const params::TParameterImage* Held = &F.Image;
  // Without a copy that matches this controller, Held stays on the editor's image, and the
  // comparison with the screen further down is skipped.
  if (F.Uploads.AsFound.Known() && F.Uploads.AsFound.Caption() == C.Caption) {
    // Nothing of an earlier report stays behind in what this file does not fill.
    FHeldHold = {};
    FHeld.Parametro = {};
    FHeld.minVal = {};
    FHeld.maxVal = {};
    FHeld.StringEA = {};
    FHeld.StringSA = {};
    FHeld.StringMot = {};
    params::ReadParameterSet(F.Uploads.AsFound.File(F.Image), FHeld);
    Held = &FHeld;
  }
  // A pointer, not a copy: the content refers to FHeld, which the next report refills, or to the
  // live image, which goes on changing with the editor.
  C.Parameters = Held;
  C.ParametersSource = Controller;
  // A given side takes the place of the comparison with the screen, and its result is kept even
  // when equal. Without one, differences are set only when unsent changes exist.
  if (FAgainst) {
    const editor::TCompareSide Sides[] = {{Controller, Held}, *FAgainst};
    C.Differences = editor::CompareSides(Sides);
  } else if (Held != &F.Image) {
    const editor::TCompareSide Sides[] = {{Controller, Held}, {OnScreen, &F.Image}};
    if (auto D = editor::CompareSides(Sides); !D.Equal()) C.Differences = std::move(D);
  }
  // Stored before the file is written, so Content() gives this report even if writing fails.
  FContent = std::move(C);

  try {
    files::WriteWholeFile(FPath, report::ReportHtml(FContent));
  } catch (const files::TWriteError& E) {
    Stop(TOutcome::NotWritten, E.what(), std::string(Said) + " não gravado: " + E.WindowText());
    return;
  }
  Stop(TOutcome::Written, "", std::string(Said) + " salvo em " + FPath);
}

void TServiceReport::KeepView() {
  auto& M = FForm.Model;
  FView = TView{M["Tabcontrol1"].ActivePage, M["tabcontrol2"].ActivePage, M["fileMngr"].Visible};
}

void TServiceReport::RestoreView() {
  // Empty when Stop was reached before KeepView, as when Start refuses a path; the pages then stay
  // as they are.
  if (!FView) return;
  auto& M = FForm.Model;
  M["Tabcontrol1"].ActivePage = FView->Main;
  M["tabcontrol2"].ActivePage = FView->Area;
  M["fileMngr"].Visible = FView->FileButtons;
  FView.reset();
}

// The outcome and problem are set before OnFinished runs, so the handler reads the final result
// and finds Running() false, which lets it start another report. Nothing may follow that call
// here, as it could disturb the new one.
void TServiceReport::Stop(TOutcome Outcome, const std::string& Problem, const std::string& Text) {
  FPoll.SetEnabled(false);
  RestoreView();
  FOutcome = Outcome;
  FProblem = Problem;
  FForm.StatusLine.Notice(Text);
  if (OnFinished) OnFinished();
}

}  // namespace suite
