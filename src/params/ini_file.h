#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace params {

// An INI profile with the semantics existing installations rely on: named sections of
// key=value lines, section and key names matched without regard to case, reads that fall
// back to a default, the first of two equal keys winning. Read from Windows-1252 or UTF-8
// (with or without a mark) or UTF-16 with a mark; written in Windows-1252 with CRLF lines.
// Text is UTF-8 everywhere inside.
class TIniFile {
 public:
  // The largest file taken: parameter files are a few kilobytes.
  static constexpr std::size_t MaxBytes = 16u << 20;

  static TIniFile Parse(std::string_view Bytes);
  // A file that does not exist reads as empty, so every read gives its default. Throws
  // std::runtime_error when the file exists but cannot be read, or is too large.
  static TIniFile Load(const std::string& Path);

  // The file's bytes as they are written.
  std::string Serialize() const;
  // Writes these keys into the file at Path as the profile functions do: keys it already
  // has change in place, every other section and key stays. The file is written whole or not
  // at all, by files::WriteWholeFile (through a symbolic link, keeping its permissions; a
  // read-only file, and anything that is not a regular file, refused). Throws
  // std::runtime_error with the reason.
  void Save(const std::string& Path) const;

  // How the line of a key ended in the text read. A value that a lone carriage return cuts
  // off, or that stands on a last line with no line end (a file cut short), may be only the
  // start of what was written there.
  enum class TLineEnd {
    Clean,   // a line feed (after any carriage returns), or the end of a file after a CR
    LoneCr,  // a carriage return with more text behind it on the same line
    None,    // the end of the file, with no line end at all
  };
  struct TLine {
    int Number = 0;  // from 1; 0 for a key that was written, not read
    TLineEnd End = TLineEnd::Clean;
  };

  bool SectionExists(std::string_view Section) const;
  // Where the line of a key stood in the text read, and how it ended.
  std::optional<TLine> LineOf(std::string_view Section, std::string_view Key) const;
  // The value of a key, surrounding blanks and one pair of matching quotes removed.
  std::optional<std::string> Value(std::string_view Section, std::string_view Key) const;

  std::string ReadString(std::string_view Section, std::string_view Key,
                         const std::string& Default) const;
  // The integer a value holds (decimal, or hexadecimal after "0x" or "$"), or Default when
  // the key is missing or holds something else.
  std::int64_t ReadInteger(std::string_view Section, std::string_view Key,
                           std::int64_t Default) const;
  // An integer; anything but 0 is true.
  bool ReadBool(std::string_view Section, std::string_view Key, bool Default) const;

  void WriteString(std::string_view Section, std::string_view Key, std::string_view Value);
  void WriteInteger(std::string_view Section, std::string_view Key, std::int64_t Value);
  void WriteBool(std::string_view Section, std::string_view Key, bool Value);

  // Section names in file order.
  std::vector<std::string> Sections() const;
  // Key names of a section in file order.
  std::vector<std::string> Keys(std::string_view Section) const;

 private:
  struct TEntry {
    std::string Key, Value;
    TLine Line;
  };
  struct TSection {
    std::string Name;
    std::vector<TEntry> Entries;
    std::unordered_map<std::string, std::size_t> Index;  // folded key -> entry
  };
  const TSection* Find(std::string_view Section) const;
  TSection& FindOrAdd(std::string_view Section);
  static const TEntry* FindKey(const TSection& S, std::string_view Key);

  std::vector<TSection> FSections;
  std::unordered_map<std::string, std::size_t> FIndex;  // folded name -> section
};

// The integer of a profile value as ReadInteger reads it, or nothing.
std::optional<std::int64_t> ParseProfileInteger(std::string_view Text);

}  // namespace params
