#include "params/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "params/text_encoding.h"

namespace params {

namespace {

std::string_view Trim(std::string_view S) {
  const auto Blank = [](char C) { return C == ' ' || C == '\t'; };
  while (!S.empty() && Blank(S.front())) S.remove_prefix(1);
  while (!S.empty() && Blank(S.back())) S.remove_suffix(1);
  return S;
}

std::string_view Unquote(std::string_view S) {
  if (S.size() >= 2 && (S.front() == '"' || S.front() == '\'') && S.back() == S.front()) {
    return S.substr(1, S.size() - 2);
  }
  return S;
}

std::runtime_error FileError(const char* What, const std::string& Path, int Errno) {
  return std::runtime_error(std::string("cannot ") + What + " " + Path + ": " +
                            std::strerror(Errno));
}

}  // namespace

std::optional<std::int64_t> ParseProfileInteger(std::string_view Text) {
  Text = Trim(Text);
  bool Negative = false;
  if (!Text.empty() && (Text.front() == '-' || Text.front() == '+')) {
    Negative = Text.front() == '-';
    Text.remove_prefix(1);
  }
  int Base = 10;
  if (Text.size() > 2 && Text[0] == '0' && (Text[1] == 'x' || Text[1] == 'X')) {
    Base = 16;
    Text.remove_prefix(2);
  } else if (Text.size() > 1 && Text[0] == '$') {
    Base = 16;
    Text.remove_prefix(1);
  }
  if (Text.empty()) return std::nullopt;
  std::int64_t Value = 0;
  for (char C : Text) {
    int Digit;
    if (C >= '0' && C <= '9') {
      Digit = C - '0';
    } else if (Base == 16 && C >= 'a' && C <= 'f') {
      Digit = C - 'a' + 10;
    } else if (Base == 16 && C >= 'A' && C <= 'F') {
      Digit = C - 'A' + 10;
    } else {
      return std::nullopt;
    }
    // Far beyond any 32-bit value: the number is no use to anyone, and must not overflow.
    if (Value > (std::int64_t{1} << 40)) return std::nullopt;
    Value = Value * Base + Digit;
  }
  return Negative ? -Value : Value;
}

TIniFile TIniFile::Parse(std::string_view Bytes) {
  TIniFile Ini;
  const std::string Text = DecodeText(Bytes);
  TSection* Current = nullptr;
  // Carriage returns end a line before a line feed (CR LF, and the CR CR LF of a file
  // converted twice), at the end of the file, and everywhere in a file with no line feed at
  // all (old Macintosh files). Anywhere else a carriage return is a stray byte in the middle
  // of a line, and what stands before it is not the whole of that line.
  const bool CrEndsLines = Text.find('\n') == std::string::npos;
  std::size_t Pos = 0;
  int Number = 1;
  while (Pos <= Text.size()) {
    std::size_t End = Text.find_first_of("\r\n", Pos);
    TLine Where{Number, TLineEnd::Clean};
    std::size_t Next = End + 1;
    if (End == std::string::npos) {
      End = Text.size();
      Next = End + 1;
      Where.End = TLineEnd::None;
    } else if (Text[End] == '\r' && !CrEndsLines) {
      const std::size_t After = Text.find_first_not_of('\r', End);
      if (After == std::string::npos) {
        Next = Text.size();
      } else if (Text[After] == '\n') {
        Next = After + 1;
      } else {
        Next = After;
        Where.End = TLineEnd::LoneCr;
      }
    }
    // The text behind a lone carriage return is still on the same line, as an editor shows it.
    if (Where.End != TLineEnd::LoneCr) ++Number;
    const std::string_view Line = Trim(std::string_view(Text).substr(Pos, End - Pos));
    Pos = Next;

    if (Line.empty() || Line.front() == ';') continue;
    if (Line.front() == '[') {
      const std::size_t Close = Line.find(']');
      const std::string_view Name = Trim(
          Line.substr(1, Close == std::string_view::npos ? std::string_view::npos : Close - 1));
      Current = &Ini.FindOrAdd(Name);
      continue;
    }
    const std::size_t Equal = Line.find('=');
    if (!Current || Equal == std::string_view::npos) continue;  // nothing a reader could ask for
    const std::string_view Key = Trim(Line.substr(0, Equal));
    // The first of two equal keys is the one every reader sees.
    if (Current->Index.try_emplace(FoldedCase(Key), Current->Entries.size()).second) {
      Current->Entries.push_back(
          {std::string(Key), std::string(Unquote(Trim(Line.substr(Equal + 1)))), Where});
    }
  }
  return Ini;
}

TIniFile TIniFile::Load(const std::string& Path) {
  std::error_code Ec;
  if (!std::filesystem::exists(Path, Ec)) return {};
  if (std::filesystem::is_directory(Path, Ec))
    throw std::runtime_error("cannot read " + Path + ": it is a folder");
  std::ifstream In(Path, std::ios::binary);
  if (!In) throw FileError("read", Path, errno);
  std::string Bytes;
  char Buffer[65536];
  while (In.read(Buffer, sizeof Buffer) || In.gcount() > 0) {
    Bytes.append(Buffer, static_cast<std::size_t>(In.gcount()));
    if (Bytes.size() > MaxBytes) {
      throw std::runtime_error("cannot read " + Path + ": too large for a parameter file");
    }
  }
  if (In.bad()) throw FileError("read", Path, errno);
  return Parse(Bytes);
}

std::string TIniFile::Serialize() const {
  // A value that a reader would trim or unquote is written inside one more pair of quotes,
  // so that it reads back as it was (the profile functions strip exactly that pair).
  auto Protected = [](const std::string& V) {
    const bool Blank = !V.empty() && (V.front() == ' ' || V.front() == '\t' || V.back() == ' ' ||
                                      V.back() == '\t');
    return Blank || Unquote(V).size() != V.size() ? "\"" + V + "\"" : V;
  };
  std::string Text;
  for (const auto& S : FSections) {
    Text += "[" + S.Name + "]\r\n";
    for (const auto& E : S.Entries) Text += E.Key + "=" + Protected(E.Value) + "\r\n";
  }
  return Utf8ToWindows1252(Text);
}

namespace {

// The file a path names: symbolic links followed to the end, so that a save goes to the
// file behind a link and the link stays. A dangling link leads to where its file would be.
std::filesystem::path FollowLinks(const std::string& Path) {
  namespace fs = std::filesystem;
  fs::path P(Path);
  for (int Hops = 0; Hops < 40; ++Hops) {
    std::error_code Ec;
    if (!fs::is_symlink(P, Ec)) return P;
    const fs::path To = fs::read_symlink(P, Ec);
    if (Ec) return P;
    P = To.is_absolute() ? To : P.parent_path() / To;
  }
  throw FileError("write", Path, ELOOP);
}

// Writes all of Bytes to Fd; 0 or the error.
int WriteAll(int Fd, const std::string& Bytes) {
  std::size_t Done = 0;
  while (Done < Bytes.size()) {
    const ssize_t N = ::write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    if (N <= 0) return N < 0 ? errno : EIO;
    Done += static_cast<std::size_t>(N);
  }
  return 0;
}

// Over the file itself, for a folder that takes no new file: the bytes first, then the
// length, so the file is never empty on the way.
void WriteInPlace(const std::string& Target, const std::string& Bytes, const std::string& Path) {
  const int Fd = ::open(Target.c_str(), O_WRONLY | O_CLOEXEC);
  if (Fd < 0) throw FileError("write", Path, errno);
  int E = WriteAll(Fd, Bytes);
  if (!E && ::ftruncate(Fd, static_cast<off_t>(Bytes.size())) != 0) E = errno;
  if (!E && ::fsync(Fd) != 0) E = errno;
  if (::close(Fd) != 0 && !E) E = errno;
  if (E) throw FileError("write", Path, E);
}

}  // namespace

void TIniFile::Save(const std::string& Path) const {
  namespace fs = std::filesystem;
  const fs::path Target = FollowLinks(Path);
  struct stat Old {};
  const bool Exists = ::lstat(Target.c_str(), &Old) == 0;
  if (!Exists && errno != ENOENT) throw FileError("write", Path, errno);
  // A device, a pipe or a folder is never replaced by a file.
  if (Exists && !S_ISREG(Old.st_mode)) {
    throw std::runtime_error("cannot write " + Path + ": not a regular file");
  }
  // A read-only file stays as it is, even for a user whom the system would let write it.
  if (Exists && (::access(Target.c_str(), W_OK) != 0 || (Old.st_mode & 0222) == 0)) {
    throw FileError("write", Path, EACCES);
  }
  // As the profile functions write: the keys this file sets change in place, every other
  // section and key of the file stays.
  TIniFile Merged = Exists ? Load(Target.string()) : TIniFile();
  for (const auto& S : FSections) {
    for (const auto& E : S.Entries) Merged.WriteString(S.Name, E.Key, E.Value);
  }
  const std::string Bytes = Merged.Serialize();

  // Another name for the same file would lose it with a rename.
  if (Exists && Old.st_nlink > 1) return WriteInPlace(Target.string(), Bytes, Path);
  const fs::path Folder = Target.has_parent_path() ? Target.parent_path() : fs::path(".");
  std::string Temp = (Folder / ("." + Target.filename().string() + ".XXXXXX")).string();
  const int Fd = ::mkstemp(Temp.data());
  if (Fd < 0) {
    if (Exists) return WriteInPlace(Target.string(), Bytes, Path);
    throw FileError("write", Path, errno);
  }
  if (Exists) {
    // The file keeps its permissions and, where the user may give them, its owners.
    ::fchmod(Fd, Old.st_mode & 07777);
    if (::fchown(Fd, Old.st_uid, Old.st_gid) != 0) {
      // Only root may give a file away; anyone else's save is theirs, as a copy would be.
    }
  } else {
    // mkstemp makes the file private; a new parameter file is as readable as any new file.
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    ::fchmod(Fd, 0666 & ~Mask);
  }
  int E = WriteAll(Fd, Bytes);
  if (!E && ::fsync(Fd) != 0) E = errno;
  if (::close(Fd) != 0 && !E) E = errno;
  if (!E && ::rename(Temp.c_str(), Target.c_str()) != 0) E = errno;
  if (E) {
    ::unlink(Temp.c_str());
    throw FileError("write", Path, E);
  }
}

const TIniFile::TSection* TIniFile::Find(std::string_view Section) const {
  const auto It = FIndex.find(FoldedCase(Section));
  return It == FIndex.end() ? nullptr : &FSections[It->second];
}

TIniFile::TSection& TIniFile::FindOrAdd(std::string_view Section) {
  const auto [It, Added] = FIndex.try_emplace(FoldedCase(Section), FSections.size());
  if (Added) FSections.push_back({std::string(Section), {}, {}});
  return FSections[It->second];
}

const TIniFile::TEntry* TIniFile::FindKey(const TSection& S, std::string_view Key) {
  const auto It = S.Index.find(FoldedCase(Key));
  return It == S.Index.end() ? nullptr : &S.Entries[It->second];
}

bool TIniFile::SectionExists(std::string_view Section) const {
  return Find(Section) != nullptr;
}

std::optional<std::string> TIniFile::Value(std::string_view Section, std::string_view Key) const {
  if (const TSection* S = Find(Section)) {
    if (const TEntry* E = FindKey(*S, Key)) return E->Value;
  }
  return std::nullopt;
}

std::optional<TIniFile::TLine> TIniFile::LineOf(std::string_view Section,
                                                std::string_view Key) const {
  if (const TSection* S = Find(Section)) {
    if (const TEntry* E = FindKey(*S, Key)) return E->Line;
  }
  return std::nullopt;
}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Key,
                                 const std::string& Default) const {
  return Value(Section, Key).value_or(Default);
}

std::int64_t TIniFile::ReadInteger(std::string_view Section, std::string_view Key,
                                   std::int64_t Default) const {
  const auto V = Value(Section, Key);
  if (!V) return Default;
  return ParseProfileInteger(*V).value_or(Default);
}

bool TIniFile::ReadBool(std::string_view Section, std::string_view Key, bool Default) const {
  return ReadInteger(Section, Key, Default ? 1 : 0) != 0;
}

void TIniFile::WriteString(std::string_view Section, std::string_view Key, std::string_view Value) {
  TSection& S = FindOrAdd(Section);
  const auto [It, Added] = S.Index.try_emplace(FoldedCase(Key), S.Entries.size());
  if (Added) {
    S.Entries.push_back({std::string(Key), std::string(Value), {}});
  } else {
    S.Entries[It->second].Value = Value;
    S.Entries[It->second].Line = {};
  }
}

void TIniFile::WriteInteger(std::string_view Section, std::string_view Key, std::int64_t Value) {
  WriteString(Section, Key, std::to_string(Value));
}

void TIniFile::WriteBool(std::string_view Section, std::string_view Key, bool Value) {
  WriteString(Section, Key, Value ? "1" : "0");
}

std::vector<std::string> TIniFile::Sections() const {
  std::vector<std::string> Names;
  for (const auto& S : FSections) Names.push_back(S.Name);
  return Names;
}

std::vector<std::string> TIniFile::Keys(std::string_view Section) const {
  std::vector<std::string> Names;
  if (const TSection* S = Find(Section)) {
    for (const auto& E : S->Entries) Names.push_back(E.Key);
  }
  return Names;
}

}  // namespace params
