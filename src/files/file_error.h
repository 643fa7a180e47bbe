#pragma once

#include <sys/types.h>

#include <stdexcept>
#include <string>

namespace files {

// Why the system refused a file, in the window's Portuguese: ENOSPC gives "disco cheio",
// EACCES "permissão negada". A number without a text of its own gives "erro do sistema N".
// The command line keeps the system's English (strerror).
std::string CausePt(int Errno);

// What a path that is not a regular file names, as a reason to refuse it: "é uma pasta, não um
// arquivo", "é um dispositivo, não um arquivo", "é um pipe (FIFO), não um arquivo".
std::string NotAFilePt(mode_t Mode);

// A file that could not be read or written, told twice: what() in the plain English of the
// command line ("cannot write PATH: No space left on device"), WindowText() in the window's
// Portuguese ("Não foi possível gravar PATH: disco cheio"), both with the path as the user
// gave it.
class TFileError : public std::runtime_error {
 public:
  enum class TVerb { Read, Write };
  // The system's error number behind it.
  TFileError(TVerb Verb, const std::string& Path, int Errno);
  // A refusal of the suite's own (no system error), said in both languages.
  TFileError(TVerb Verb, const std::string& Path, const std::string& Why, const std::string& WhyPt);

  // 0 when the suite itself refused.
  int Errno() const { return FErrno; }
  const std::string& Path() const { return FPath; }
  // The reason alone, without the path: English, and the window's Portuguese.
  const std::string& Reason() const { return FReason; }
  const std::string& ReasonPt() const { return FReasonPt; }
  std::string WindowText() const;

 private:
  TVerb FVerb;
  std::string FPath;
  std::string FReason;
  std::string FReasonPt;
  int FErrno;
};

// A file that could not be read.
class TReadError : public TFileError {
 public:
  TReadError(const std::string& Path, int Errno) : TFileError(TVerb::Read, Path, Errno) {}
  TReadError(const std::string& Path, const std::string& Why, const std::string& WhyPt)
      : TFileError(TVerb::Read, Path, Why, WhyPt) {}
};

}  // namespace files
