// The INI profile: encodings in, Windows-1252 out, and the lookup rules of the profile
// functions that existing files were written and read with.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "params/ini_file.h"
#include "params/text_encoding.h"
#include "params_fixture.h"

using params::TIniFile;

namespace {

// Bytes is a std::string because the UTF-16 case contains zero bytes, at which a plain C string
// would end.
struct TEncodingCase {
  const char* Name;
  std::string Bytes;
};
// Test names show the case's name, not a dump of its bytes.
void PrintTo(const TEncodingCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class Encodings : public testing::TestWithParam<TEncodingCase> {};

// Writes the mark FF FE and then each unit low byte first, so 'S' becomes 53 00. The u"" literals
// give the same text as the other cases, only in another encoding.
std::string Utf16LE(const std::u16string& S) {
  std::string Out = "\xFF\xFE";
  for (char16_t C : S) {
    Out += static_cast<char>(C & 0xFF);
    Out += static_cast<char>(C >> 8);
  }
  return Out;
}

}  // namespace

// The expected strings are UTF-8 whatever the encoding of the file, and the section name is looked
// up in UTF-8 as well. The euro sign tells Windows-1252 from Latin-1, since only the former has
// it, at 0x80.
TEST_P(Encodings, ReadTheSameText) {
  const auto Ini = TIniFile::Parse(GetParam().Bytes);
  EXPECT_EQ(Ini.Value("Saídas Auxiliares", "Item0"), "Não Utilizada");
  EXPECT_EQ(Ini.Value("Motores", "Item0"), "Gás €");
}

// The literals are split after \xED because a hex escape takes in the hex digits that follow it:
// the "da" of "das" would become part of the escape. The case called Utf8 has no mark, so its
// encoding has to be found from the bytes alone.
INSTANTIATE_TEST_SUITE_P(
    Files, Encodings,
    testing::Values(
        TEncodingCase{"Windows1252",
                      "[Sa\xED"
                      "das Auxiliares]\r\nItem0=N\xE3o Utilizada\r\n"
                      "[Motores]\r\nItem0=G\xE1s \x80\r\n"},
        TEncodingCase{"Utf8", "[Saídas Auxiliares]\nItem0=Não Utilizada\n[Motores]\nItem0=Gás €\n"},
        TEncodingCase{
            "Utf8Bom",
            "\xEF\xBB\xBF[Saídas Auxiliares]\nItem0=Não Utilizada\n[Motores]\nItem0=Gás €\n"},
        TEncodingCase{"Utf16", Utf16LE(u"[Saídas Auxiliares]\r\nItem0=Não Utilizada\r\n"
                                       u"[Motores]\r\nItem0=Gás €\r\n")}),
    [](const auto& Info) { return std::string(Info.param.Name); });

namespace {
// An Expected of nullopt means that the key is not there, which differs from "", a key present
// with nothing after its equals sign.
struct TLookupCase {
  const char* Text;
  const char* Section;
  const char* Key;
  std::optional<std::string> Expected;
};
// The file's text with every run of other characters than letters and digits made one '_'.
std::string CaseName(const TLookupCase& C) {
  // "[S]\nk=first\n" becomes S_k_first: the leading bracket adds nothing while the name is still
  // empty, and the bracket and line feed after S share one '_'. Two cases that differ only in
  // punctuation would get the same name, which googletest does not accept within a suite.
  std::string S;
  for (const char* P = C.Text; *P; ++P) {
    // The cast matters for the bytes of accented letters: isalnum is undefined for a negative
    // char.
    if (std::isalnum(static_cast<unsigned char>(*P))) {
      S += *P;
    } else if (!S.empty() && S.back() != '_') {
      S += '_';
    }
  }
  while (!S.empty() && S.back() == '_') S.pop_back();
  return S;
}
// googletest finds this through the argument's namespace, so it has to stay in the same namespace
// as TLookupCase.
void PrintTo(const TLookupCase& C, std::ostream* Os) {
  *Os << CaseName(C);
}
class Lookup : public testing::TestWithParam<TLookupCase> {};
}  // namespace

// Value returns an optional, so one comparison checks both whether the key was found and what it
// holds.
TEST_P(Lookup, FollowsTheProfileRules) {
  EXPECT_EQ(TIniFile::Parse(GetParam().Text).Value(GetParam().Section, GetParam().Key),
            GetParam().Expected);
}

// The rules covered: names match without regard to case, accented letters included; the first of
// two equal keys or sections wins; blanks around names and values are dropped; one matching pair
// of quotes is removed, but a lone quote stays. Lines that start with a semicolon, lines without
// an equals sign and keys before the first section are not found. A section header without its
// closing bracket still opens the section.
INSTANTIATE_TEST_SUITE_P(
    Rules, Lookup,
    testing::Values(TLookupCase{"[Parametros]\npar7=5\n", "PARAMETROS", "Par7", "5"},
                    TLookupCase{"[Saídas Auxiliares]\nItem0=x\n", "SAÍDAS AUXILIARES", "item0",
                                "x"},
                    TLookupCase{"[S]\nk=first\nK=second\n", "s", "k", "first"},
                    TLookupCase{"[S]\n  k  =  spaced out  \n", "S", "k", "spaced out"},
                    TLookupCase{"[S]\nk=\"quoted\"\n", "S", "k", "quoted"},
                    TLookupCase{"[S]\nk='a=b'\n", "S", "k", "a=b"},
                    TLookupCase{"[S]\nk=\"half\n", "S", "k", "\"half"},
                    TLookupCase{"[S]\n;k=comment\n", "S", "k", std::nullopt},
                    TLookupCase{"k=outside\n[S]\n", "S", "k", std::nullopt},
                    TLookupCase{"[S]\nno equals sign\n", "S", "no equals sign", std::nullopt},
                    TLookupCase{"[S]\rk=old mac\r", "S", "k", "old mac"},
                    TLookupCase{"[ S ]\nk=1\n[T]\nk=2\n[s]\nk=3\n", "S", "k", "1"},
                    TLookupCase{"[S]\nk=\n", "S", "k", ""},
                    TLookupCase{"[S]\n", "S", "k", std::nullopt},
                    TLookupCase{"[S\nk=unclosed\n", "S", "k", "unclosed"}),
    [](const auto& Info) { return CaseName(Info.param); });

// Decimal, 0x and $ forms are numbers, with blanks around them allowed. Text, an empty value, an
// exponent, trailing letters and a number too large for 64 bits give the default. The default of
// -1 is not the value of a valid row, so a fallback can't pass for a number that was read.
TEST(IniIntegers, ReadAsTheProfileFunctionsDo) {
  const struct {
    const char* Value;
    std::int64_t Expected;
  } Cases[] = {
      {"12", 12},  {" 12 ", 12}, {"0x1A", 26}, {"$1a", 26},   {"-5", -5},
      {"abc", -1}, {"", -1},     {"1e3", -1},  {"12abc", -1}, {"99999999999999999999", -1}};
  for (const auto& C : Cases) {
    const auto Ini = TIniFile::Parse(std::string("[S]\nk=") + C.Value + "\n");
    EXPECT_EQ(Ini.ReadInteger("S", "k", -1), C.Expected) << C.Value;
  }
  const auto Ini = TIniFile::Parse("[Inverse]\nInvBox=1\nOff=0\n");
  // Each default is the opposite of the stored value, so the first two checks fail if the lookup
  // falls back to it. Only the missing key may return its default.
  EXPECT_TRUE(Ini.ReadBool("Inverse", "invbox", false));
  EXPECT_FALSE(Ini.ReadBool("Inverse", "Off", true));
  EXPECT_TRUE(Ini.ReadBool("Inverse", "Missing", true));
}

// Where a value's line stood and how it ended: a carriage return is a line end only before a
// line feed, at the end of the file, or in a file with no line feed at all.
TEST(IniLines, TellWhereAValueStoodAndWhetherItsLineWasWhole) {
  using E = TIniFile::TLineEnd;
  const struct {
    const char* Name;
    std::string Text;
    const char* Key;
    std::optional<std::string> Value;
    int Line;
    E End;
  } Cases[] = {
      {"Crlf", "[S]\r\nk=4095\r\n", "k", "4095", 2, E::Clean},
      {"CrCrLf", "[S]\r\r\na=1\r\r\nk=4095\r\r\n", "k", "4095", 3, E::Clean},
      {"OldMacintosh", "[S]\ra=1\rk=4095\r", "k", "4095", 3, E::Clean},
      {"CrAtTheEnd", "[S]\nk=4095\r", "k", "4095", 2, E::Clean},
      {"LoneCr", "[S]\nk=4\r095\n", "k", "4", 2, E::LoneCr},
      {"AfterALoneCr", "[S]\nk=4\r095\nj=1\n", "j", "1", 3, E::Clean},
      {"NoLineEnd", "[S]\na=1\nk=40", "k", "40", 3, E::None},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Name);
    const auto Ini = TIniFile::Parse(C.Text);
    EXPECT_EQ(Ini.Value("S", C.Key), C.Value);
    const auto Line = Ini.LineOf("S", C.Key);
    // The result is dereferenced below, so a missing line has to end the test here.
    ASSERT_TRUE(Line);
    EXPECT_EQ(Line->Number, C.Line);
    EXPECT_EQ(Line->End, C.End);
  }
}

// Names fold byte by byte while they are ASCII and character by character from the first
// other byte on, wherever in the name that comes.
TEST(IniNames, FoldAsTheLookupsMatchThem) {
  // The expected text is UTF-8 even where the name is not, so a folded name can be longer than the
  // original: the one byte FF becomes the three bytes EF BF BD. The literals are split there
  // because C and D are hex digits and would join the escape.
  const struct {
    const char* Name;
    const char* Folded;
  } Cases[] = {
      {"", ""},
      {"Hold13", "hold13"},
      {"SAÍDAS Auxiliares", "saídas auxiliares"},
      {"ÉCRAN", "écran"},
      {"AB\xFF"
       "CD",
       "ab\xEF\xBF\xBD"
       "cd"},        // a malformed byte becomes U+FFFD, and what follows still folds
      {"×Ø", "×ø"},  // the multiplication sign has no small form
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(params::FoldedCase(C.Name), C.Folded) << C.Name;
    // The comparison is checked against the same pairs, since a lookup that folded in another way
    // than FoldedCase would miss names that this function calls equal.
    EXPECT_TRUE(params::SameTextIgnoringCase(C.Name, C.Folded)) << C.Name;
  }
}

// The second write to Item0 changes the value but keeps the first spelling of both names. Item1
// then joins its section at the top, although two other sections were begun in between.
TEST(IniWriting, ProducesWindows1252WithCrlfAndKeepsTheOrder) {
  TIniFile Ini;
  Ini.WriteString("Saídas Auxiliares", "Item0", "Não € →");
  Ini.WriteInteger("HoldPar", "Hold0", 26631);
  Ini.WriteBool("Inverse", "InvBox", true);
  Ini.WriteString("saídas auxiliares", "ITEM0", "Sim");  // the same key, rewritten in place
  Ini.WriteString("Saídas Auxiliares", "Item1", "Não");
  EXPECT_EQ(Ini.Serialize(),
            "[Sa\xED"
            "das Auxiliares]\r\nItem0=Sim\r\nItem1=N\xE3o\r\n[HoldPar]\r\nHold0=26631\r\n"
            "[Inverse]\r\nInvBox=1\r\n");
  // A fresh object is needed here, because Sim has replaced the value with the symbols in the
  // first one. The euro sign has a place in Windows-1252, at 0x80, and the arrow has none.
  TIniFile Symbols;
  Symbols.WriteString("S", "k", "Não € →");
  EXPECT_EQ(Symbols.Serialize(), "[S]\r\nk=N\xE3o \x80 ?\r\n") << "what 1252 cannot hold is ?";
}

// Reading drops outer blanks and one pair of quotes, so the writer has to protect values that
// would lose something. A value that is itself in quotes needs a second pair: the reader takes off
// one and leaves the other.
TEST(IniWriting, ValuesReadBackAsTheyWereWritten) {
  for (const std::string V :
       {" leading", "trailing\t", "\"quoted\"", "'single'", "\"", "a=b;c", ""}) {
    TIniFile Ini;
    Ini.WriteString("S", "k", V);
    EXPECT_EQ(TIniFile::Parse(Ini.Serialize()).Value("S", "k"), V) << V;
  }
}

// The file on disk is the base and the object's keys are laid over it. PAR1 keeps the file's
// spelling and takes the value 7, New goes to the end, and the line feeds of the old text come out
// as CRLF.
TEST(IniFiles, SaveMergesIntoTheFileAndReportsWhatFailed) {
  paramstest::TTempFolder Folder;
  const std::string Path = Folder / "set.par";
  paramstest::WriteBytes(Path, "[Old]\nstale=1\n[Parametros]\nPAR1=5\nextra=x\n");
  TIniFile Ini;
  Ini.WriteInteger("Parametros", "par1", 7);
  Ini.WriteInteger("New", "k", 1);
  Ini.Save(Path);
  EXPECT_EQ(paramstest::ReadBytes(Path),
            "[Old]\r\nstale=1\r\n[Parametros]\r\nPAR1=7\r\nextra=x\r\n[New]\r\nk=1\r\n")
      << "what the suite does not write stays where it was";
  EXPECT_EQ(TIniFile::Load(Path).ReadInteger("new", "K", 0), 1);
  EXPECT_FALSE(TIniFile::Load(Folder / "absent.par").SectionExists("New"))
      << "a missing file reads empty";
  try {
    Ini.Save(Folder / "no/such/folder/set.par");
    FAIL() << "saving into a missing folder must fail";
  } catch (const std::runtime_error& E) {
    // The message has to contain the path, so that the user can tell which file was not saved.
    EXPECT_NE(std::string(E.what()).find("no/such/folder/set.par"), std::string::npos) << E.what();
  }
  EXPECT_THROW(TIniFile::Load(Folder / ""), std::runtime_error) << "a folder is not a file";
}

namespace {

struct stat StatOf(const std::string& Path) {
  // The structure starts zeroed, so a path that does not exist gives mode 0 and matches no file
  // kind. lstat does not follow a link but describes the link itself.
  struct stat S {};
  ::lstat(Path.c_str(), &S);
  return S;
}

// The value 2 differs from the 1 that the tests put into their files, so a save that changed
// nothing would show.
TIniFile OneKey() {
  TIniFile Ini;
  Ini.WriteInteger("S", "k", 2);
  return Ini;
}

// The message of the error a save raises, or "" when it saved.
std::string SaveError(const TIniFile& Ini, const std::string& Path) {
  // Only runtime_error is turned into text. An exception of another type leaves this function and
  // fails the test.
  try {
    Ini.Save(Path);
    return "";
  } catch (const std::runtime_error& E) {
    return E.what();
  }
}

}  // namespace

TEST(IniFiles, SaveWritesThroughALinkKeepsPermissionsAndOtherNames) {
  paramstest::TTempFolder Folder;
  std::filesystem::create_directory(Folder / "real");
  const std::string Real = Folder / "real/set.par";
  paramstest::WriteBytes(Real, "[S]\nk=1\n");
  ::chmod(Real.c_str(), 0640);
  // The target is relative, and the system resolves it from the folder of the link, not from the
  // working directory. A save that resolved it by itself has to do the same.
  std::filesystem::create_symlink("real/set.par", Folder / "link.par");
  EXPECT_EQ(SaveError(OneKey(), Folder / "link.par"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(Folder / "link.par")) << "the link stays a link";
  EXPECT_EQ(paramstest::ReadBytes(Real), "[S]\r\nk=2\r\n");
  // The mask removes the file kind from st_mode and leaves the permission bits.
  EXPECT_EQ(StatOf(Real).st_mode & 07777, 0640u) << "the file keeps its permissions";

  // A second name of the same file sees the save too.
  std::filesystem::create_hard_link(Real, Folder / "other.par");
  // A value of its own tells this save from the one before. If the save put a new file in place of
  // the old one, other.par would still name the old contents and read k=2.
  TIniFile Three;
  Three.WriteInteger("S", "k", 3);
  EXPECT_EQ(SaveError(Three, Real), "");
  EXPECT_EQ(paramstest::ReadBytes(Folder / "other.par"), "[S]\r\nk=3\r\n");

  // A link to a file not yet there makes the file, not a file in place of the link.
  std::filesystem::create_symlink("real/new.par", Folder / "dangling.par");
  EXPECT_EQ(SaveError(OneKey(), Folder / "dangling.par"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(Folder / "dangling.par"));
  EXPECT_EQ(paramstest::ReadBytes(Folder / "real/new.par"), "[S]\r\nk=2\r\n");
}

// Each refusal must name the path and the reason, and must leave the object at that path as it
// was. The pipe has no reader, and opening a pipe for writing normally waits for one, so a save
// that opened it before looking at its kind could hang here.
TEST(IniFiles, SaveRefusesAReadOnlyFileAndAnythingThatIsNotARegularFile) {
  paramstest::TTempFolder Folder;
  const std::string ReadOnly = Folder / "locked.par";
  paramstest::WriteBytes(ReadOnly, "[S]\nk=1\n");
  ::chmod(ReadOnly.c_str(), 0444);
  const std::string Fifo = Folder / "pipe.par";
  // Without the pipe the path would be free, and the save would simply create a regular file
  // there.
  ASSERT_EQ(::mkfifo(Fifo.c_str(), 0644), 0);
  std::filesystem::create_directory(Folder / "folder.par");
  const struct {
    std::string Path;
    const char* Says;
    mode_t Kind;
  } Cases[] = {{ReadOnly, "Permission denied", S_IFREG},
               {Fifo, "not a regular file", S_IFIFO},
               {Folder / "folder.par", "not a regular file", S_IFDIR},
               {"/dev/full", "not a regular file", S_IFCHR},
               {"/dev/null", "not a regular file", S_IFCHR}};
  for (const auto& C : Cases) {
    const std::string Error = SaveError(OneKey(), C.Path);
    EXPECT_NE(Error.find(C.Path), std::string::npos) << Error;
    EXPECT_NE(Error.find(C.Says), std::string::npos) << Error;
    // S_IFMT keeps only the file kind, so this fails if a save replaced the pipe, the folder or
    // the device with a regular file, or removed it.
    EXPECT_EQ(StatOf(C.Path).st_mode & S_IFMT, C.Kind) << C.Path << " is what it was";
  }
  // The old text still has its plain line feeds, which shows that the file was not rewritten at
  // all: a save would have made them CRLF.
  EXPECT_EQ(paramstest::ReadBytes(ReadOnly), "[S]\nk=1\n");
  EXPECT_EQ(StatOf(ReadOnly).st_mode & 07777, 0444u);
}

// The name is 251 + 4 = 255 characters long, the usual limit for one name. With nothing longer
// possible beside it, the save has to fall back to writing into the existing file. The name with q
// has no existing file to fall back to, so that save must fail.
TEST(IniFiles, AFolderThatTakesNoNewFileGetsTheFileWrittenInPlace) {
  paramstest::TTempFolder Folder;
  // The longest name a folder takes leaves no room for the name of a new file beside it.
  const std::string Long = Folder / (std::string(251, 'p') + ".par");
  paramstest::WriteBytes(Long, "[S]\nk=1\nlonger=than the new contents\n");
  TIniFile Ini;
  Ini.WriteInteger("S", "k", 2);
  EXPECT_EQ(SaveError(Ini, Long), "");
  EXPECT_EQ(paramstest::ReadBytes(Long), "[S]\r\nk=2\r\nlonger=than the new contents\r\n");
  EXPECT_NE(SaveError(Ini, Folder / (std::string(251, 'q') + ".par")), "")
      << "a new file needs the folder";
  if (::geteuid() != 0) {
    // A folder the user may not write, with a file the user may (root writes any folder).
    const std::string Shut = Folder / "shut";
    // The file has to go in before the folder loses its write permission. The permission is given
    // back at the end, because without it the file in the folder could not be deleted.
    std::filesystem::create_directory(Shut);
    paramstest::WriteBytes(Shut + "/set.par", "[S]\nk=1\n");
    ::chmod(Shut.c_str(), 0555);
    EXPECT_EQ(SaveError(Ini, Shut + "/set.par"), "");
    EXPECT_EQ(paramstest::ReadBytes(Shut + "/set.par"), "[S]\r\nk=2\r\n");
    ::chmod(Shut.c_str(), 0755);
  }
}

// Plain ASCII counts as UTF-8. An E3 followed by 'o' is no valid UTF-8 sequence, so that text is
// taken as Windows-1252. A mark at the start decides by itself: the text stays UTF-8 even with a
// broken byte in it, and that byte is replaced by U+FFFD.
TEST(TextEncoding, DetectionAndMalformedInput) {
  using params::TFileEncoding;
  EXPECT_EQ(params::DetectEncoding("plain"), TFileEncoding::Utf8);
  EXPECT_EQ(params::DetectEncoding("N\xE3o"), TFileEncoding::Windows1252);
  EXPECT_EQ(params::DetectEncoding("N\xC3\xA3o"), TFileEncoding::Utf8);
  EXPECT_EQ(params::DetectEncoding("\xEF\xBB\xBFN\xE3o"), TFileEncoding::Utf8Bom);
  EXPECT_EQ(params::DecodeText("\xEF\xBB\xBF"
                               "a\xE3z"),
            "a\xEF\xBF\xBDz")
      << "a broken byte after a mark";
  EXPECT_EQ(params::DecodeText("\xC0\x80"), "\xC3\x80\xE2\x82\xAC")
      << "an overlong form is not UTF-8: the file is read as Windows-1252";
  // Windows-1252 assigns no character to 0x81, so it passes as U+0081 and comes back as the same
  // byte. 0x9F is a real character, U+0178, and needs the table in both directions.
  EXPECT_EQ(params::Windows1252ToUtf8("\x81\x9F"), "\xC2\x81\xC5\xB8");
  EXPECT_EQ(params::Utf8ToWindows1252("\xC2\x81\xC5\xB8"), "\x81\x9F");
}
