/*
 * Turns a parameter file or a connected controller into a TParameterSource, so callers read both
 * through the same Image pointer. A file goes through LoadProfile into the source's own image, and
 * its gaps become warnings. A controller is read into the session's image, which the source only
 * borrows. Failures come back as nothing, never as an exception from loading the profile.
 */
#include "cli/parameter_source.h"

#include <exception>
#include <filesystem>

#include "cli/cli_session.h"
#include "cli/transfer_commands.h"
#include "params/ini_file.h"
#include "params/parameter_file_format.h"

namespace cli {

namespace {

constexpr std::size_t ShownProblems = 8;

void Warn(std::ostream& Err, const std::string& File, const char* What,
          const std::vector<std::string>& Items) {
  if (Items.empty()) return;
  Err << "torvan: warning: " << File << ": " << Items.size() << ' ' << What;
  for (std::size_t I = 0; I < Items.size() && I < ShownProblems; ++I)
    Err << (I ? ", " : ": ") << Items[I];
  // With nine items, eight are named and the dots stand for the last; the count printed before
  // them stays nine.
  if (Items.size() > ShownProblems) Err << ", ...";
  Err << '\n';
}

}  // namespace

std::optional<params::TIniFile> LoadProfile(const std::string& Path, std::ostream& Err) {
  // The overloads taking Ec return false on failure instead of throwing, which matters because
  // these calls stand outside the try.
  std::error_code Ec;
  if (!std::filesystem::is_regular_file(Path, Ec)) {
    Err << "torvan: cannot read " << Path
        << (std::filesystem::exists(Path, Ec) ? ": not a file\n" : ": no such file\n");
    return std::nullopt;
  }
  try {
    return params::TIniFile::Load(Path);
  } catch (const std::exception& E) {
    Err << "torvan: " << E.what() << '\n';
    return std::nullopt;
  }
}

std::unique_ptr<TParameterSource> ReadParameterFile(const std::string& Path, std::ostream& Err) {
  const auto Ini = LoadProfile(Path, Err);
  if (!Ini) return nullptr;
  // Image points at Own inside the same object, so the source is built on the heap and handed on
  // by pointer; a copy would still point at the first one's image.
  auto Source = std::make_unique<TParameterSource>();
  Source->Name = Path;
  const params::TReadReport Report = params::ReadParameterSet(*Ini, Source->Own);
  // Checked before the warnings, so a file of another kind gets one message and not a list of
  // missing keys.
  if (Report.Parameters == 0) {
    Err << "torvan: " << params::NotAParameterFile(Path) << '\n';
    return nullptr;
  }
  std::vector<std::string> Bad;
  for (const auto& B : Report.Invalid) Bad.push_back(params::Describe(B));
  Warn(Err, Path, "values are not words and read as 0", Bad);
  Warn(Err, Path, "keys are missing and read as 0", Report.Missing);
  return Source;
}

std::unique_ptr<TParameterSource> ReadControllerSource(std::unique_ptr<TSession>& Session,
                                                       const std::optional<std::string>& Port,
                                                       double TimeoutSeconds, const char* Job,
                                                       std::ostream& Err) {
  // Belongs to the caller and is set even when the search fails. It has to outlive the returned
  // source, whose Image points into its form.
  Session = std::make_unique<TSession>(Port);
  if (!Session->Connect(std::chrono::milliseconds(static_cast<long long>(TimeoutSeconds * 1000)))) {
    Err << "torvan: no controller found\n";
    return nullptr;
  }
  if (ReadController(*Session, Err, Job) != ExitOk) return nullptr;
  auto Source = std::make_unique<TParameterSource>();
  Source->Name = TParameterSource::Controller;
  Source->Image = &Session->Form.Image;
  return Source;
}

}  // namespace cli
