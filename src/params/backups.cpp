/*
 * Keeps dated copies of the controller's configuration as files, in folders chosen by caption.
 * Write makes the folder, saves the copy under a name built from its local time, then lists the
 * folder to remove the oldest copies beyond Kept. The file name is the sole record of a copy's
 * age: ParseName reads back what Write composed, and both sorting and pruning rest on it. A change
 * to the name format must therefore be made in Stamp, Write, ParseName and Taken together.
 */
#include "params/backups.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <tuple>

#include "app/failure.h"
#include "files/file_error.h"
#include "files/whole_file.h"

namespace params {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t StampSize = 19;  // 2026-12-15_21-15-30
constexpr const char* Extension = ".par";
constexpr std::size_t LongestName = 120;  // well inside any file system's 255 bytes
constexpr int MostInOneSecond = 99;

// Rejects an empty text, so a name that ends in a bare "_" after its stamp is not taken for a
// copy.
bool Digits(std::string_view S) {
  return !S.empty() && std::all_of(S.begin(), S.end(), [](char C) { return C >= '0' && C <= '9'; });
}

// The stamp and sequence number of a copy's file name, or nothing for another file.
struct TName {
  std::string Stamp;
  // A name without a suffix is the first copy of its second; Write starts its suffixes at _2.
  int Sequence = 1;
};
std::optional<TName> ParseName(const std::string& File) {
  std::string_view N(File);
  if (!N.ends_with(Extension)) return std::nullopt;
  N.remove_suffix(std::strlen(Extension));
  if (N.size() < StampSize) return std::nullopt;
  const std::string_view Stamp = N.substr(0, StampSize);
  for (std::size_t I = 0; I < StampSize; ++I) {
    const char C = Stamp[I];
    const bool Separator = I == 4 || I == 7 || I == 13 || I == 16;
    // Checks shape only: dashes at 4, 7, 13 and 16, an underscore at 10, digits elsewhere. A month
    // 13 would pass.
    if (Separator ? C != '-' : I == 10 ? C != '_' : !(C >= '0' && C <= '9')) return std::nullopt;
  }
  TName Out{std::string(Stamp)};
  N.remove_prefix(StampSize);
  if (!N.empty()) {
    // At most four characters may follow the stamp, the underscore and three digits, which keeps
    // the number small enough for atoi.
    if (N.front() != '_' || !Digits(N.substr(1)) || N.size() > 4) return std::nullopt;
    Out.Sequence = std::atoi(std::string(N.substr(1)).c_str());
  }
  return Out;
}

// Makes "2026-12-15 21:15:30" of "2026-12-15_21-15-30". The fixed positions need a full stamp,
// which ParseName has checked.
std::string Taken(const std::string& Stamp) {
  std::string T = Stamp;
  T[10] = ' ';
  T[13] = T[16] = ':';
  return T;
}

// The window says the path and the cause in Portuguese; the command line keeps its English.
app::TFailure CannotWrite(const fs::path& Path, const std::string& Why, const std::string& WhyPt) {
  return app::TFailure(Path.string() + ": " + WhyPt,
                       "cannot write the as-found backup " + Path.string() + ": " + Why);
}

}  // namespace

fs::path TBackupFolder::DefaultRoot() {
  const char* Data = std::getenv("XDG_DATA_HOME");
  fs::path Base;
  // A relative XDG_DATA_HOME is ignored, as the XDG rules ask; otherwise the place would depend on
  // the working directory.
  if (Data && Data[0] == '/') {
    Base = Data;
  } else {
    const char* Home = std::getenv("HOME");
    Base = fs::path(Home && Home[0] ? Home : "/") / ".local" / "share";
  }
  return Base / "torvan" / "backups";
}

std::string TBackupFolder::SafeName(std::string_view Caption) {
  std::string Out;
  for (char C : Caption) {
    const auto B = static_cast<unsigned char>(C);
    // Bytes from 0x80 up pass unchanged, so accented letters in UTF-8 survive. Different captions
    // can end up with the same name: "A/B" and "A_B" both give "A_B".
    Out += (B < 0x20 || B == 0x7F || C == '/' || C == '\\') ? '_' : C;
  }
  // A name of dots would climb out of the folder or hide in it.
  if (!Out.empty() && Out.front() == '.') Out.front() = '_';
  if (Out.size() > LongestName) {
    std::size_t Cut = LongestName;
    // Never end in the middle of a UTF-8 character.
    while (Cut > 0 && (static_cast<unsigned char>(Out[Cut]) & 0xC0) == 0x80) --Cut;
    // Out[Cut] is the first byte dropped. With 119 plain letters and a two-byte "ó", byte 120 is a
    // continuation byte, so Cut steps back to 119 and the whole letter goes.
    Out.resize(Cut);
  }
  return Out.empty() ? "controlador" : Out;
}

// The parts run from year to second with fixed widths, so stamps sorted as text are sorted by the
// local time they show.
std::string TBackupFolder::Stamp(std::chrono::system_clock::time_point When) {
  const std::time_t T = std::chrono::system_clock::to_time_t(When);
  std::tm Local{};
  ::localtime_r(&T, &Local);
  char B[32];
  std::strftime(B, sizeof B, "%Y-%m-%d_%H-%M-%S", &Local);
  return B;
}

fs::path TBackupFolder::Write(std::string_view Caption, const TIniFile& Ini,
                              std::chrono::system_clock::time_point When) const {
  const fs::path Folder = FolderOf(Caption);
  std::error_code Ec;
  fs::create_directories(Folder, Ec);
  if (Ec) throw CannotWrite(Folder, Ec.message(), files::CausePt(Ec.value()));
  const std::string Bytes = Ini.Serialize();
  const std::string Base = Stamp(When);
  // The first copy of a second has no suffix, the next ones get _2 to _99.
  for (int N = 1; N <= MostInOneSecond; ++N) {
    const fs::path Path = Folder / (Base + (N == 1 ? "" : "_" + std::to_string(N)) + Extension);
    // A copy is never written over another one.
    try {
      files::WriteWholeFile(Path.string(), Bytes, {.Mode = std::nullopt, .Replace = false});
    } catch (const files::TWriteError& E) {
      // The name is taken, so the next number is tried; any other error ends the write with an
      // exception.
      if (E.Errno() == EEXIST) continue;
      throw CannotWrite(Path, E.Reason(), E.ReasonPt());
    }
    // The oldest copies go; one that cannot be removed is no reason to stop an upload.
    const auto Copies = ListFolder(Folder);
    // The list is oldest first, so removal starts at the front. Written as a sum because
    // Copies.size() - Kept would wrap round in unsigned arithmetic with fewer copies than Kept.
    for (std::size_t I = 0; I + Kept < Copies.size(); ++I) fs::remove(Copies[I].Path, Ec);
    return Path;
  }
  throw CannotWrite(Folder / (Base + Extension), "too many copies in one second",
                    "cópias demais no mesmo segundo");
}

std::vector<TBackupFolder::TEntry> TBackupFolder::ListFolder(const fs::path& Folder) const {
  struct TFound {
    TName Name;
    TEntry Entry;
  };
  std::vector<TFound> Found;
  std::error_code Ec;
  // A folder that is missing or cannot be read sets Ec, which gives an empty list and not an
  // exception.
  for (fs::directory_iterator It(Folder, Ec), End; !Ec && It != End; It.increment(Ec)) {
    if (!It->is_regular_file(Ec)) continue;
    const auto Name = ParseName(It->path().filename().string());
    if (!Name) continue;
    Found.push_back({*Name, {Folder.filename().string(), It->path(), Taken(Name->Stamp)}});
  }
  // Directory order is unspecified. The sequence is compared as a number, so _10 comes after _2,
  // which a sort by file name would reverse.
  std::sort(Found.begin(), Found.end(), [](const TFound& A, const TFound& B) {
    return std::tie(A.Name.Stamp, A.Name.Sequence) < std::tie(B.Name.Stamp, B.Name.Sequence);
  });
  std::vector<TEntry> Out;
  for (auto& F : Found) Out.push_back(std::move(F.Entry));
  return Out;
}

std::vector<TBackupFolder::TEntry> TBackupFolder::List(
    const std::optional<std::string>& Caption) const {
  if (Caption) return ListFolder(FolderOf(*Caption));
  std::vector<fs::path> Folders;
  std::error_code Ec;
  for (fs::directory_iterator It(FRoot, Ec), End; !Ec && It != End; It.increment(Ec)) {
    // Linked folders are passed over, so the full listing stays with real folders directly under
    // the root.
    if (It->is_directory(Ec) && !It->is_symlink(Ec)) Folders.push_back(It->path());
  }
  std::sort(Folders.begin(), Folders.end());
  std::vector<TEntry> Out;
  for (const auto& F : Folders) {
    auto Copies = ListFolder(F);
    // Copies stay grouped by folder, oldest first within each one; the whole list is not in order
    // of time.
    Out.insert(Out.end(), Copies.begin(), Copies.end());
  }
  return Out;
}

}  // namespace params
