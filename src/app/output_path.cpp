/*
 * Decides whether a file can be written at a path and works out the name a save will use.
 * CheckOutputPath looks at the path itself, then at its folder, and stops at the first obstacle;
 * nothing is created or opened on the way. SaveTarget refuses special files under the picked name,
 * adds the extension and then checks the resulting name. The answer holds only for the moment of
 * the check, so the write itself can still fail.
 */
#include "app/output_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/file_error.h"
#include "files/whole_file.h"

namespace app {

namespace {

// Plain has to be non-empty, because TPathProblem::None looks at that half alone.
TPathProblem Problem(const std::string& Path, const std::string& Plain, const std::string& Why) {
  return {Plain, "Não foi possível gravar " + Path + ": " + Why};
}

}  // namespace

TPathProblem CheckOutputPath(const std::string& Path) {
  if (Path.empty())
    return {"no file name given", "Não foi possível gravar: nenhum nome de arquivo"};
  struct stat St {};
  // stat follows symbolic links, so a link is judged by what it points to.
  if (::stat(Path.c_str(), &St) == 0) {
    if (S_ISDIR(St.st_mode))
      return Problem(Path, Path + " is a directory, not a file", files::NotAFilePt(St.st_mode));
    if (!S_ISREG(St.st_mode))
      return Problem(Path, Path + " is a device or other special file, not a file",
                     files::NotAFilePt(St.st_mode));
    // By its mode: root passes access(2), but a read-only file is refused for everyone.
    if (files::IsReadOnly(St))
      return Problem(Path, "cannot write " + Path + ": the file is read-only",
                     "o arquivo é somente leitura");
    if (::access(Path.c_str(), W_OK) != 0) {
      // errno is copied first, since building the strings below may change it.
      const int E = errno;
      return Problem(Path, "cannot write " + Path + ": " + std::strerror(E), files::CausePt(E));
    }
  } else if (errno != ENOENT) {
    // ENOENT alone lets the check go on: the file may simply be new. A missing folder gives the
    // same error and is told apart below.
    const int E = errno;
    return Problem(Path, "cannot write " + Path + ": " + std::strerror(E), files::CausePt(E));
  }
  std::string Folder = std::filesystem::path(Path).parent_path().string();
  // A bare name such as config.par has no parent path and belongs to the current directory.
  if (Folder.empty()) Folder = ".";
  if (::stat(Folder.c_str(), &St) != 0) {
    const int E = errno;
    if (E == ENOENT)
      return Problem(Path, "cannot write " + Path + ": the folder " + Folder + " does not exist",
                     "a pasta " + Folder + " não existe");
    return Problem(Path, "cannot write " + Path + ": " + Folder + ": " + std::strerror(E),
                   Folder + ": " + files::CausePt(E));
  }
  if (!S_ISDIR(St.st_mode))
    return Problem(Path, "cannot write " + Path + ": " + Folder + " is not a folder",
                   Folder + " não é uma pasta");
  // Adding or renaming an entry in a folder takes both write and search permission on it.
  if (::access(Folder.c_str(), W_OK | X_OK) != 0) {
    const int E = errno;
    return Problem(Path,
                   "cannot write " + Path + ": the folder " + Folder + " cannot be written (" +
                       std::strerror(E) + ")",
                   "não é possível gravar na pasta " + Folder + " (" + files::CausePt(E) + ")");
  }
  return {};
}

std::string OutputPathProblem(const std::string& Path) {
  return CheckOutputPath(Path).Plain;
}

std::string WithExtension(const std::string& Name, const std::string& Extension) {
  // The size test comes first so that the subtraction cannot wrap when the name is shorter than
  // the extension.
  const bool Has = Name.size() >= Extension.size() &&
                   Name.compare(Name.size() - Extension.size(), Extension.size(), Extension) == 0;
  return Has ? Name : Name + Extension;
}

std::string FilterExtension(const std::string& Filter) {
  const auto Bar = Filter.find('|');
  if (Bar == std::string::npos) return "";
  std::string Pattern = Filter.substr(Bar + 1, Filter.find_first_of("|;", Bar + 1) - Bar - 1);
  // "*." is too short to name an extension, and "*.*" is turned away by its second wildcard.
  if (Pattern.rfind("*.", 0) != 0 || Pattern.size() < 3 ||
      Pattern.find_first_of("*?", 2) != std::string::npos)
    return "";
  return Pattern.substr(1);
}

TSaveTarget SaveTarget(const std::string& Picked, const std::string& Extension) {
  // An empty name would become a hidden file named by the extension alone.
  if (Picked.empty()) return {"", CheckOutputPath(Picked).Window + ". Nada foi gravado."};
  struct stat St {};
  if (::stat(Picked.c_str(), &St) == 0 && !S_ISREG(St.st_mode))
    return {"", "Não foi possível gravar " + Picked + ": " + files::NotAFilePt(St.st_mode) +
                    ". Nada foi gravado."};
  TSaveTarget T{WithExtension(Picked, Extension), ""};
  // The name with its extension can be a different file from the one picked, so it gets the full
  // check. Path stays filled even on failure; callers have to look at Problem first.
  if (const TPathProblem P = CheckOutputPath(T.Path); !P.None())
    T.Problem = P.Window + ". Nada foi gravado.";
  return T;
}

}  // namespace app
