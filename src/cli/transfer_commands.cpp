#include "cli/transfer_commands.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <vector>

#include "cli/cli_session.h"
#include "cli/parameter_source.h"
#include "cli/upload_interrupt.h"
#include "cli/upload_limits.h"
#include "cli/upload_steps.h"
#include "editor/word_description.h"
#include "params/ini_file.h"
#include "params/parameter_file_format.h"
#include "params/register_map.h"
#include "params/word_table.h"

namespace cli {

namespace {

using namespace std::chrono_literals;

// Every request of a chain ends within the link's receive time-out; a whole cycle takes a few
// seconds. This only guards against the unforeseen.
constexpr auto ChainLimit = 120s;
constexpr std::size_t ShownProblems = 8;

std::chrono::milliseconds Millis(double Seconds) {
  return std::chrono::milliseconds(static_cast<long long>(Seconds * 1000));
}

void List(std::ostream& Err, const std::string& File, const char* What,
          const std::vector<std::string>& Items) {
  if (Items.empty()) return;
  Err << "torvan: warning: " << File << ": " << Items.size() << ' ' << What;
  for (std::size_t I = 0; I < Items.size() && I < ShownProblems; ++I)
    Err << (I ? ", " : ": ") << Items[I];
  if (Items.size() > ShownProblems) Err << ", ...";
  Err << '\n';
}

// Runs the download button's cycle to its end. Returns 0, or the exit code after saying on
// Err where the chain stopped.
int ReadCycle(TSession& S, std::ostream& Err, const char* Job) {
  auto& F = S.Form;
  F.Requests.ClearFailure();
  const auto Cycles = F.ReadCycle.Cycles;
  F.ReadCycle.Image1Click({});
  if (!S.RunChain(ChainLimit)) {
    Err << "torvan: " << Job << " stopped: the controller did not finish within "
        << ChainLimit.count() << " s\n";
    return ExitStopped;
  }
  if (const auto& Failure = F.Requests.Failure()) {
    Err << "torvan: " << Job << " stopped: " << params::DescribeFailure(*Failure) << '\n';
    return ExitStopped;
  }
  if (F.ReadCycle.Cycles == Cycles) {
    const auto& Last = F.Requests.Last();
    const std::string What = params::DescribeRead(Last.Start);
    Err << "torvan: " << Job << " stopped after register " << Last.Start
        << (What.empty() ? "" : " (" + What + ")")
        << ": the read cycle has no step for that reply (does the controller report more names "
           "than the suite reads?)\n";
    return ExitStopped;
  }
  return ExitOk;
}

}  // namespace

int ReadController(TSession& S, std::ostream& Err, const char* Job) {
  return ReadCycle(S, Err, Job);
}

int RunDownload(const TTransferOptions& Options, std::ostream& Out, std::ostream& Err) {
  TSession S(Options.Port);
  if (!S.Connect(Millis(Options.TimeoutSeconds))) {
    Err << "torvan: no controller found\n";
    return ExitStopped;
  }
  if (const int Code = ReadCycle(S, Err, "download")) return Code;
  try {
    params::TIniFile Ini;
    S.Form.Files.SaveSettings(Ini);
    Ini.Save(Options.File);
  } catch (const std::exception& E) {
    Err << "torvan: " << E.what() << '\n';
    return ExitBadFile;
  }
  Out << "downloaded the parameters of " << S.Where() << " to " << Options.File << '\n';
  return ExitOk;
}

int RunUpload(const TTransferOptions& Options, std::ostream& Out, std::ostream& Err) {
  const std::string& File = Options.File;
  const auto Profile = LoadProfile(File, Err);
  if (!Profile) return ExitBadFile;
  const params::TIniFile& Ini = *Profile;
  // Look at the file before the controller is touched.
  const params::TParameterFileCheck Check = params::CheckParameterFile(Ini);
  const params::TReadReport& Report = Check.Report;
  const params::TParameterImage::THold& FileHold = Check.Hold;
  if (!Check.IsParameterFile()) {
    Err << "torvan: " << params::NotAParameterFile(File) << '\n';
    return ExitBadFile;
  }
  // A value cut short or followed by junk is no value anyone chose; --force does not send it.
  if (!Report.Invalid.empty()) {
    Err << "torvan: " << File << ": nothing was sent; these values are not one clean number:\n";
    for (const auto& B : Report.Invalid) Err << "  " << params::Describe(B) << '\n';
    return ExitBadFile;
  }

  TSession S(Options.Port);
  if (!S.Connect(Millis(Options.TimeoutSeconds))) {
    Err << "torvan: no controller found\n";
    return ExitStopped;
  }
  auto& F = S.Form;
  if (!Report.HasVariant) {
    Err << "torvan: " << File << " does not say which controller variant it is for (no Hold1 in ["
        << params::section::Hold << "]); nothing was sent\n";
    return ExitVariant;
  }
  if (FileHold[1] != F.Ident.moduloConectado) {
    Err << "torvan: " << File << " holds parameters for variant " << FileHold[1] << ", but "
        << S.Where() << " is variant " << F.Ident.moduloConectado << "; nothing was sent\n";
    return ExitVariant;
  }
  // What the file does not give stays as the controller holds it and is not sent.
  List(Err, File, "keys are missing", Report.Missing);

  if (const int Code = ReadCycle(S, Err, "upload")) {
    Err << "torvan: nothing was sent\n";
    return Code;
  }
  F.Files.LoadSettings(Ini);
  F.WriteCycle.Timer3Timer();
  // Every value that would change is held to the file's limits and to the controller's, just
  // read: a file's own limits may be wider than the unit's.
  if (const int Code = ReportOutOfLimits(F.Uploads.OutOfLimits(), File, Options.Force, Err)) {
    return Code;
  }
  bool Any = false;
  for (int K = params::TParameterImage::FirstSent; K <= params::TParameterImage::LastSent; ++K) {
    const auto Now = F.Image.oldPar[K], Wanted = F.Image.Parametro[K];
    if (Now == Wanted) continue;
    Any = true;
    Out << editor::WordName(K) << ": " << params::FormatWord(K, Now) << " -> "
        << params::FormatWord(K, Wanted) << '\n';
  }
  if (!Any) {
    Out << S.Where() << " already holds these parameters; nothing to upload\n";
    return ExitOk;
  }

  const TUploadInterrupt Interrupt(Out);
  // Each block is reported the moment the controller confirms it, so that whatever ends the
  // upload later (a pulled cable, a killed terminal) the lines already shown stay true.
  F.WriteCycle.OnConfirmed = [&](int Tag) {
    if (const auto* B = params::BlockOfTag(Tag)) {
      Out << B->Name << " written (registers " << B->Start << ".." << B->Start + B->Count - 1
          << ")\n"
          << std::flush;
    }
    Interrupt.AfterConfirmed(F.WriteCycle);
  };
  F.Requests.ClearFailure();
  if (const int Code = StartUpload(S, Options, Out, Err)) return Code;
  Out.flush();
  const bool Ended = S.RunChain(ChainLimit);
  // The safe upload kept the account of which blocks were planned and confirmed.
  const params::TUploadRecord& Record = F.Uploads.Record;
  const auto& Planned = Record.Planned();
  const auto& Written = Record.Written();
  if (Interrupt.Requested()) return Interrupt.Report(Planned, Written, Out, Err);
  if (!Ended) {
    Err << "torvan: upload stopped: the controller did not finish within " << ChainLimit.count()
        << " s\n";
    return ExitStopped;
  }
  if (const auto Code = ReportCheck(S, Out, Err)) return *Code;
  if (const auto& Failure = F.Requests.Failure()) {
    ReportUnconfirmed(Record, Out);
    Err << "torvan: upload stopped: " << params::DescribeFailure(*Failure) << "; " << Written.size()
        << " of " << Planned.size() << " blocks written\n";
    return ExitStopped;
  }
  return ExitOk;
}

}  // namespace cli
