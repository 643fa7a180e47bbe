#pragma once

#include <string>

namespace app {

// Why no file can be written at Path, told twice: Plain in the command line's English
// ("/dev/null is a device or other special file, not a file"), Window in the window's
// Portuguese ("Não foi possível gravar /dev/null: é um dispositivo, não um arquivo"). Both
// are empty when a file can be written there: a new file, or an existing plain file that is
// not read-only, in a folder that can be written (files are replaced by renaming a new one
// over them).
struct TPathProblem {
  std::string Plain;
  std::string Window;
  bool None() const { return Plain.empty(); }
};
TPathProblem CheckOutputPath(const std::string& Path);
// The command line's half of it: empty when a file can be written at Path.
std::string OutputPathProblem(const std::string& Path);

// A picked name with the extension added unless it already ends in it, compared exactly (as
// parameter files always had it): config and config.par give config.par, config.PAR gives
// config.PAR.par. An empty extension adds nothing.
std::string WithExtension(const std::string& Name, const std::string& Extension);

// The extension of a dialog filter's first pattern: ".par" of "Parametros |*.par", ".txt" of
// "Arquivos de texto|*.txt|Todos|*"; empty when that pattern names none ("*").
std::string FilterExtension(const std::string& Filter);

// Where a save goes once the user has picked Picked in a save dialog: Picked with Extension
// added (WithExtension), or, in Problem, why nothing may be written (in the window's
// Portuguese). Whatever the picked name itself names is looked at first: a device, a pipe or a
// folder is refused as it is, never turned into a new file beside it ("/dev/full" does not
// become "/dev/full.par"). Every save of the window goes through here.
struct TSaveTarget {
  std::string Path;
  std::string Problem;
};
TSaveTarget SaveTarget(const std::string& Picked, const std::string& Extension);

}  // namespace app
