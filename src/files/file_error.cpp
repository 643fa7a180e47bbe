/*
 * Words file failures in two languages. Both public constructors end in the one that takes
 * ready-made reasons, which composes the English what() at once, while WindowText joins the stored
 * Portuguese parts on each call.
 */
#include "files/file_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace files {

std::string CausePt(int Errno) {
  switch (Errno) {
    case ENOSPC:
      return "disco cheio";
    case EDQUOT:
      return "cota de disco esgotada";
    case EFBIG:
      return "arquivo grande demais";
    // Codes that call for the same explanation share a text, so the number cannot be told from the
    // Portuguese; Errno() keeps it.
    case EACCES:
    case EPERM:
      return "permissão negada";
    case EROFS:
      return "o disco é somente leitura";
    case ENOENT:
      return "a pasta ou o arquivo não existe";
    case ENOTDIR:
      return "parte do caminho não é uma pasta";
    case EISDIR:
      return "é uma pasta, não um arquivo";
    case EEXIST:
      return "o arquivo já existe";
    case EIO:
      return "erro de entrada/saída no disco";
    case ENAMETOOLONG:
      return "nome longo demais";
    case ELOOP:
      return "atalhos (links) demais no caminho";
    case EBUSY:
    case ETXTBSY:
      return "arquivo em uso";
    case EMFILE:
    case ENFILE:
      return "arquivos abertos demais";
    case ENOMEM:
      return "memória insuficiente";
    case ENXIO:
    case ENODEV:
      return "o dispositivo não existe";
    case EXDEV:
      return "o arquivo está em outro disco";
    case EINVAL:
      return "operação inválida para este arquivo";
    default:
      return "erro do sistema " + std::to_string(Errno);
  }
}

// Expects the mode of something already known not to be a regular file: a regular one would also
// reach the last line.
std::string NotAFilePt(mode_t Mode) {
  if (S_ISDIR(Mode)) return "é uma pasta, não um arquivo";
  if (S_ISCHR(Mode) || S_ISBLK(Mode)) return "é um dispositivo, não um arquivo";
  if (S_ISFIFO(Mode)) return "é um pipe (FIFO), não um arquivo";
  if (S_ISSOCK(Mode)) return "é um socket, não um arquivo";
  return "não é um arquivo comum";
}

namespace {
// Takes the verb as an argument because the base class is built before FVerb is set.
std::string PlainVerb(TFileError::TVerb Verb) {
  return Verb == TFileError::TVerb::Read ? "cannot read " : "cannot write ";
}
}  // namespace

TFileError::TFileError(TVerb Verb, const std::string& Path, int Errno)
    : TFileError(Verb, Path, std::strerror(Errno), CausePt(Errno)) {
  // The delegated constructor has set FErrno to 0, its mark for a refusal without a system error,
  // so the real number must be stored afterwards.
  FErrno = Errno;
}

TFileError::TFileError(TVerb Verb, const std::string& Path, const std::string& Why,
                       const std::string& WhyPt)
    : std::runtime_error(PlainVerb(Verb) + Path + ": " + Why),
      FVerb(Verb),
      FPath(Path),
      FReason(Why),
      FReasonPt(WhyPt),
      FErrno(0) {}

std::string TFileError::WindowText() const {
  return std::string(FVerb == TVerb::Read ? "Não foi possível ler " : "Não foi possível gravar ") +
         FPath + ": " + FReasonPt;
}

}  // namespace files
