#include "files/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>

namespace files {

namespace fs = std::filesystem;

namespace {

fs::path FollowLinks(const std::string& Path) {
  fs::path P(Path);
  for (int Hops = 0; Hops < 40; ++Hops) {
    std::error_code Ec;
    if (!fs::is_symlink(P, Ec)) return P;
    const fs::path To = fs::read_symlink(P, Ec);
    if (Ec) return P;
    P = To.is_absolute() ? To : P.parent_path() / To;
  }
  throw TWriteError(Path, ELOOP);
}

// Writes all of Bytes at Offset; 0 or the error.
int WriteAll(int Fd, std::string_view Bytes, off_t Offset = -1) {
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = Offset < 0 ? ::write(Fd, Bytes.data() + Done, Bytes.size() - Done)
                                 : ::pwrite(Fd, Bytes.data() + Done, Bytes.size() - Done,
                                            Offset + static_cast<off_t>(Done));
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return N < 0 ? errno : EIO;
    Done += static_cast<std::size_t>(N);
  }
  return 0;
}

int SyncFolder(const fs::path& Folder) {
  const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return errno;
  int E = ::fsync(Fd) == 0 ? 0 : errno;
  // Some file systems cannot sync a folder at all; the rename stands as well as they allow.
  if (E == EINVAL || E == EROFS) E = 0;
  ::close(Fd);
  return E;
}

// ".name.Xk3v9QpZ2a" beside the target: hidden, and a name no one can guess to plant a link.
std::string TemporaryName(const fs::path& Target) {
  static constexpr char Letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937_64 Random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> Pick(0, sizeof Letters - 2);
  std::string Name = "." + Target.filename().string() + ".";
  for (int N = 0; N < 10; ++N) Name += Letters[Pick(Random)];
  const fs::path Folder = Target.has_parent_path() ? Target.parent_path() : fs::path(".");
  return (Folder / Name).string();
}

// O_EXCL makes the file or fails, and O_NOFOLLOW refuses a link even where O_EXCL would not.
int CreateTemporary(const fs::path& Target, std::string& Temp) {
  for (int Try = 0; Try < 100; ++Try) {
    Temp = TemporaryName(Target);
    const int Fd = ::open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (Fd >= 0 || errno != EEXIST) return Fd;
  }
  errno = EEXIST;
  return -1;
}

// Temp under the name Target, never over a file already there: a second name made by link(2)
// fails where the name is taken. A file system without hard links may still rename without
// replacing. 0 or the error (EEXIST for a name taken).
int PutBesideOthers(const std::string& Temp, const std::string& Target) {
  if (::link(Temp.c_str(), Target.c_str()) == 0) {
    ::unlink(Temp.c_str());
    return 0;
  }
  if (errno == EEXIST) return EEXIST;
  return ::renameat2(AT_FDCWD, Temp.c_str(), AT_FDCWD, Target.c_str(), RENAME_NOREPLACE) == 0
             ? 0
             : errno;
}

// Over the file itself: room for all of the new content first, so that a disk too full for
// it leaves the old content as it was; then the bytes, then the length.
void WriteInPlace(const std::string& Target, std::string_view Bytes, const std::string& Path) {
  const int Fd = ::open(Target.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
  if (Fd < 0) throw TWriteError(Path, errno);
  int E = Bytes.empty() ? 0 : ::posix_fallocate(Fd, 0, static_cast<off_t>(Bytes.size()));
  if (!E) E = WriteAll(Fd, Bytes, 0);
  if (!E && ::ftruncate(Fd, static_cast<off_t>(Bytes.size())) != 0) E = errno;
  if (!E && ::fsync(Fd) != 0) E = errno;
  if (::close(Fd) != 0 && !E) E = errno;
  if (E) throw TWriteError(Path, E);
}

}  // namespace

TTarget WritableTarget(const std::string& Path) {
  if (Path.empty()) throw TWriteError(Path, "no file name given", "nenhum nome de arquivo");
  TTarget T{FollowLinks(Path).string(), false};
  struct stat St {};
  T.Exists = ::lstat(T.Path.c_str(), &St) == 0;
  if (!T.Exists && errno != ENOENT) throw TWriteError(Path, errno);
  if (!T.Exists) return T;
  // A device, a pipe or a folder is never replaced by a file.
  if (!S_ISREG(St.st_mode)) throw TWriteError(Path, "not a regular file", NotAFilePt(St.st_mode));
  if (IsReadOnly(St) || ::access(T.Path.c_str(), W_OK) != 0) throw TWriteError(Path, EACCES);
  return T;
}

void WriteWholeFile(const std::string& Path, std::string_view Bytes, const TWriteOptions& Options) {
  // A name taken is taken, whatever stands there (a read-only file, a link).
  if (struct stat Taken{}; !Options.Replace && ::lstat(Path.c_str(), &Taken) == 0)
    throw TWriteError(Path, EEXIST);
  const TTarget T = WritableTarget(Path);
  struct stat Old {};
  if (T.Exists && ::lstat(T.Path.c_str(), &Old) != 0) throw TWriteError(Path, errno);
  if (T.Exists && !Options.Replace) throw TWriteError(Path, EEXIST);

  // Another name for the same file would lose it with a rename.
  if (T.Exists && Old.st_nlink > 1) return WriteInPlace(T.Path, Bytes, Path);
  std::string Temp;
  const int Fd = CreateTemporary(T.Path, Temp);
  if (Fd < 0) {
    const int E = errno;
    // A folder that takes no new file (or no name as long as the temporary one) still lets
    // the file there be written.
    if (T.Exists && (E == EACCES || E == EPERM || E == EROFS || E == ENAMETOOLONG))
      return WriteInPlace(T.Path, Bytes, Path);
    throw TWriteError(Path, E);
  }
  int E = 0;
  if (Options.Mode) {
    if (::fchmod(Fd, *Options.Mode) != 0) E = errno;
  } else if (T.Exists) {
    // The file keeps its permissions and, where the user may give them, its owners.
    if (::fchmod(Fd, Old.st_mode & 07777) != 0) E = errno;
    if (::fchown(Fd, Old.st_uid, Old.st_gid) != 0) {
      // Only root may give a file away; anyone else's write is theirs, as a copy would be.
    }
  }
  if (!E) E = WriteAll(Fd, Bytes);
  if (!E && ::fsync(Fd) != 0) E = errno;
  if (::close(Fd) != 0 && !E) E = errno;
  if (!E)
    E = Options.Replace ? (::rename(Temp.c_str(), T.Path.c_str()) == 0 ? 0 : errno)
                        : PutBesideOthers(Temp, T.Path);
  if (E) {
    ::unlink(Temp.c_str());
    throw TWriteError(Path, E);
  }
  const fs::path Target(T.Path);
  if (const int S = SyncFolder(Target.has_parent_path() ? Target.parent_path() : fs::path(".")))
    throw TWriteError(Path, S);
}

}  // namespace files
