#include "params/ini_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "files/file_error.h"
#include "files/whole_file.h"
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
    throw files::TReadError(Path, "it is a folder", "é uma pasta, não um arquivo");
  std::ifstream In(Path, std::ios::binary);
  if (!In) throw files::TReadError(Path, errno);
  std::string Bytes;
  char Buffer[65536];
  while (In.read(Buffer, sizeof Buffer) || In.gcount() > 0) {
    Bytes.append(Buffer, static_cast<std::size_t>(In.gcount()));
    if (Bytes.size() > MaxBytes) {
      throw files::TReadError(Path, "too large for a parameter file",
                              "grande demais para um arquivo de parâmetros");
    }
  }
  if (In.bad()) throw files::TReadError(Path, errno ? errno : EIO);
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

void TIniFile::Save(const std::string& Path) const {
  const files::TTarget Target = files::WritableTarget(Path);
  // As the profile functions write: the keys this file sets change in place, every other
  // section and key of the file stays.
  TIniFile Merged = Target.Exists ? Load(Target.Path) : TIniFile();
  for (const auto& S : FSections) {
    for (const auto& E : S.Entries) Merged.WriteString(S.Name, E.Key, E.Value);
  }
  files::WriteWholeFile(Path, Merged.Serialize());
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
