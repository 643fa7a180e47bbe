// A file that could not be written or read is told in the window's Portuguese and in the
// command line's English, from one table of the system's causes.
#include "files/file_error.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <cerrno>
#include <string>

#include "files/whole_file.h"
#include "support/temp_folder.h"

using files::CausePt;
using files::TWriteError;

TEST(FileError, TheCommonCausesHaveTheirPortugueseText) {
  const struct {
    int Errno;
    const char* Says;
  } Cases[] = {
      {ENOSPC, "disco cheio"},
      {EDQUOT, "cota de disco esgotada"},
      {EFBIG, "arquivo grande demais"},
      {EACCES, "permissão negada"},
      {EPERM, "permissão negada"},
      {EROFS, "o disco é somente leitura"},
      {ENOENT, "a pasta ou o arquivo não existe"},
      {ENOTDIR, "parte do caminho não é uma pasta"},
      {EISDIR, "é uma pasta, não um arquivo"},
      {EIO, "erro de entrada/saída no disco"},
      {ENAMETOOLONG, "nome longo demais"},
      {EPROTO, "erro do sistema 71"},  // a cause without a text of its own gives its number
  };
  for (const auto& C : Cases) EXPECT_EQ(CausePt(C.Errno), C.Says) << C.Errno;
}

TEST(FileError, TheWindowGetsPortugueseAndTheCommandLineKeepsItsEnglish) {
  const TWriteError Full("/media/pen/unit.par", ENOSPC);
  EXPECT_STREQ(Full.what(), "cannot write /media/pen/unit.par: No space left on device");
  EXPECT_EQ(Full.WindowText(), "Não foi possível gravar /media/pen/unit.par: disco cheio");
  EXPECT_EQ(Full.Errno(), ENOSPC);

  const files::TReadError Folder("/tmp", "it is a folder", "é uma pasta, não um arquivo");
  EXPECT_STREQ(Folder.what(), "cannot read /tmp: it is a folder");
  EXPECT_EQ(Folder.WindowText(), "Não foi possível ler /tmp: é uma pasta, não um arquivo");
  EXPECT_EQ(Folder.Errno(), 0);

  // The writer's own refusal of a device, in both languages.
  try {
    files::WriteWholeFile("/dev/full", "x");
    FAIL() << "a device was written";
  } catch (const TWriteError& E) {
    EXPECT_STREQ(E.what(), "cannot write /dev/full: not a regular file");
    EXPECT_EQ(E.WindowText(),
              "Não foi possível gravar /dev/full: é um dispositivo, não um arquivo");
  }
}

// A disk that takes no more than a kilobyte (RLIMIT_FSIZE in a child, SIGXFSZ ignored): the
// write fails with EFBIG, as a full disk fails with ENOSPC, and the window is told so.
TEST(FileError, AWriteTheDiskRefusesIsToldInPortuguese) {
  testsupport::TTempFolder Folder;
  const std::string Path = Folder / "grande.csv";
  const std::string Want = "Não foi possível gravar " + Path + ": arquivo grande demais";
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit Limit = {1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &Limit);
    try {
      files::WriteWholeFile(Path, std::string(8192, 'n'));
    } catch (const TWriteError& E) {
      ::_exit(E.WindowText() == Want ? 0 : 4);
    }
    ::_exit(3);
  }
  int Status = 0;
  ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
  ASSERT_TRUE(WIFEXITED(Status));
  EXPECT_EQ(WEXITSTATUS(Status), 0) << "3: written anyway; 4: another text";
}
