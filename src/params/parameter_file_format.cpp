/*
 * Moves a parameter image and a sensor curve between memory and the sections of an INI profile.
 * Writing stores words as numbered keys and the names as Item keys. Reading never stops at a bad
 * line: ReadWord takes each word through CleanNumber, puts a default where none can be used, and
 * notes the reason in the TReadReport that goes back to the caller. The Hold words have to be read
 * before the names, because Hold[13] to Hold[15] say how many names to look for.
 */
#include "params/parameter_file_format.h"

#include <optional>
#include <utility>

namespace params {

namespace {

// In the order of Hold[13], Hold[14] and Hold[15], whose counts go with these sections; writer and
// reader both pick them by index.
constexpr const char* NameSections[] = {section::Inputs, section::Outputs, section::Engines};

std::string Key(const char* Prefix, int Index) {
  return Prefix + std::to_string(Index);
}

std::string Where(const char* Section, const std::string& Key) {
  return std::string("[") + Section + "] " + Key;
}

// The number a value line holds, when it holds one cleanly: a line that a stray carriage
// return or the end of the file cut off is no number whatever it shows. Otherwise the reason
// goes to the report.
std::optional<std::int64_t> CleanNumber(const TIniFile& Ini, const char* Section,
                                        const std::string& Name, const std::string& Text,
                                        TReadReport& Report) {
  const auto Line = Ini.LineOf(Section, Name).value_or(TIniFile::TLine{});
  TBadValue Bad{Section, Name, Text, Line.Number, TBadValue::TWhy::NotAWord};
  if (Line.End == TIniFile::TLineEnd::LoneCr) {
    Bad.Why = TBadValue::TWhy::LoneCr;
  } else if (Line.End == TIniFile::TLineEnd::None) {
    Bad.Why = TBadValue::TWhy::Cut;
  } else if (const auto Number = ParseProfileInteger(Text)) {
    return Number;
  }
  Report.Invalid.push_back(std::move(Bad));
  return std::nullopt;
}

// One word of the file, or Default with the reason written down.
std::uint16_t ReadWord(const TIniFile& Ini, const char* Section, const std::string& Name,
                       std::uint16_t Default, TReadReport& Report, bool* Taken = nullptr) {
  // Taken is set to true on success and otherwise left alone, so callers must start it at false.
  // It is what tells a 0 in the file from a default of 0.
  const auto Text = Ini.Value(Section, Name);
  if (!Text) {
    Report.Missing.push_back(Where(Section, Name));
    return Default;
  }
  const auto Number = CleanNumber(Ini, Section, Name, *Text, Report);
  if (!Number) return Default;
  // ParseProfileInteger accepts signs and larger values, so the word range is enforced here:
  // "$FFFF" passes as 65535, while "-1" and "65536" are reported and give Default.
  if (*Number < 0 || *Number > 0xFFFF) {
    Report.Invalid.push_back(
        {Section, Name, *Text, Ini.LineOf(Section, Name)->Number, TBadValue::TWhy::NotAWord});
    return Default;
  }
  if (Taken) *Taken = true;
  return static_cast<std::uint16_t>(*Number);
}

// Control characters of a value shown as \xNN: a file's text is data, never a terminal's
// command.
std::string Visible(const std::string& Text) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string Out;
  for (const char C : Text) {
    // Without the cast, the bytes of accented UTF-8 letters would be negative where char is
    // signed, and would count as control characters. A tab comes out as \x09.
    const auto U = static_cast<unsigned char>(C);
    if (U < 0x20 || U == 0x7F) {
      Out += "\\x";
      Out += Hex[U >> 4];
      Out += Hex[U & 15];
    } else {
      Out += C;
    }
  }
  return Out;
}

std::string ValueLine(const TBadValue& Bad) {
  return Where(Bad.Section.c_str(), Bad.Key) + " = " + Visible(Bad.Value);
}

template <std::size_t N>
void WriteNames(TIniFile& Ini, const char* Section, const std::array<std::string, N>& Names,
                std::uint16_t Count) {
  // The same bound as in ReadNames, so an unchanged count word makes the reader look for exactly
  // the names written here.
  const int Last = TParameterImage::LastName(Count, static_cast<int>(N));
  for (int I = 0; I <= Last; ++I) Ini.WriteString(Section, Key("Item", I), Names[I]);
}

template <std::size_t N>
void ReadNames(const TIniFile& Ini, const char* Section, std::array<std::string, N>& Names,
               std::uint16_t Count, TReadReport& Report) {
  const int Last = TParameterImage::LastName(Count, static_cast<int>(N));
  for (int I = 0; I <= Last; ++I) {
    const auto Text = Ini.Value(Section, Key("Item", I));
    if (!Text) Report.Missing.push_back(Where(Section, Key("Item", I)));
    // A missing name becomes one space and is reported; a key with an empty value stays empty.
    // Names after Last keep what the array already held.
    Names[I] = Text.value_or(" ");
  }
}

}  // namespace

std::string Describe(const TBadValue& Bad) {
  std::string S = Bad.Line > 0 ? "line " + std::to_string(Bad.Line) + ": " : "";
  S += ValueLine(Bad);
  switch (Bad.Why) {
    case TBadValue::TWhy::NotAWord:
      return S + " is not one number from 0 to 65535";
    case TBadValue::TWhy::LoneCr:
      return S + " is cut off by a lone carriage return (CR) in the middle of the line";
    case TBadValue::TWhy::Cut:
      return S + " is the last line and has no line end: the file may be cut short there";
  }
  return S;
}

// Follows Describe case by case; a new TWhy needs its text in both, or the sentence ends after the
// value.
std::string DescribePt(const TBadValue& Bad) {
  std::string S = Bad.Line > 0 ? "linha " + std::to_string(Bad.Line) + ": " : "";
  S += ValueLine(Bad);
  switch (Bad.Why) {
    case TBadValue::TWhy::NotAWord:
      return S + " não é um número de 0 a 65535";
    case TBadValue::TWhy::LoneCr:
      return S + " é cortado por um retorno de carro (CR) isolado no meio da linha";
    case TBadValue::TWhy::Cut:
      return S + " é a última linha e não tem fim de linha: o arquivo pode estar cortado ali";
  }
  return S;
}

void WriteParameterSet(TIniFile& Ini, const TParameterImage& Image) {
  // Hold starts at index 0, the three word tables below at 1. LimitsKnown is not stored, so the
  // reader has to work it out again from the limits.
  for (int I = 0; I <= 24; ++I) Ini.WriteInteger(section::Hold, Key("Hold", I), Image.Hold[I]);
  for (int K = 1; K <= TParameterImage::LastInFiles; ++K) {
    Ini.WriteInteger(section::Lower, Key("minVal", K), Image.minVal[K]);
  }
  for (int K = 1; K <= TParameterImage::LastInFiles; ++K) {
    Ini.WriteInteger(section::Upper, Key("maxVal", K), Image.maxVal[K]);
  }
  for (int K = 1; K <= TParameterImage::LastInFiles; ++K) {
    Ini.WriteInteger(section::Parameters, Key("par", K), Image.Parametro[K]);
  }
  WriteNames(Ini, NameSections[0], Image.StringEA, Image.Hold[13]);
  WriteNames(Ini, NameSections[1], Image.StringSA, Image.Hold[14]);
  WriteNames(Ini, NameSections[2], Image.StringMot, Image.Hold[15]);
}

TReadReport ReadParameterSet(const TIniFile& Ini, TParameterImage& Image) {
  TReadReport Report;
  for (int I = 0; I <= 24; ++I) {
    // Only these two words are tracked, so that a model or variant of 0 in the file differs from
    // one that is absent.
    bool* Taken = I == 0 ? &Report.HasModel : I == 1 ? &Report.HasVariant : nullptr;
    Image.Hold[I] = ReadWord(Ini, section::Hold, Key("Hold", I), 0, Report, Taken);
  }
  // Must start all false, as ReadWord only ever sets a flag to true.
  std::array<bool, TParameterImage::Words> Lower{}, Upper{};
  for (int K = 1; K <= TParameterImage::LastInFiles; ++K) {
    Image.minVal[K] = ReadWord(Ini, section::Lower, Key("minVal", K), 0, Report, &Lower[K]);
  }
  for (int K = 1; K <= TParameterImage::LastInFiles; ++K) {
    Image.maxVal[K] = ReadWord(Ini, section::Upper, Key("maxVal", K), 0, Report, &Upper[K]);
  }
  for (int K = 1; K <= TParameterImage::LastInFiles; ++K) {
    // 0..0 in a word the controller never reports limits for is what a file saved without
    // them holds (see LimitsUnknown).
    const bool Empty =
        K > TParameterImage::LastLimitRead && Image.minVal[K] == 0 && Image.maxVal[K] == 0;
    // Both limits must have come from the file. With both read as 0, a word up to LastLimitRead is
    // known to have the range 0..0, while a later one counts as unknown.
    Image.LimitsKnown[K] = Lower[K] && Upper[K] && !Empty;
  }
  for (int K = 1; K <= TParameterImage::LastInFiles; ++K) {
    const bool Sent = K <= TParameterImage::LastSent;
    bool Taken = false;
    // A word up to LastSent that is missing or unusable takes its value from oldPar, so the result
    // depends on what oldPar held before the call; later words fall back to 0.
    Image.Parametro[K] = ReadWord(Ini, section::Parameters, Key("par", K),
                                  Sent ? Image.oldPar[K] : 0, Report, &Taken);
    // Defaults are not counted, so a file without a usable word in this range leaves the count at
    // 0.
    if (Taken && Sent) ++Report.Parameters;
  }
  ReadNames(Ini, NameSections[0], Image.StringEA, Image.Hold[13], Report);
  ReadNames(Ini, NameSections[1], Image.StringSA, Image.Hold[14], Report);
  ReadNames(Ini, NameSections[2], Image.StringMot, Image.Hold[15], Report);
  return Report;
}

TParameterFileCheck CheckParameterFile(const TIniFile& Ini) {
  TParameterFileCheck Check;
  // The reader fills this local image, so a file can be judged without changing the one being
  // edited.
  TParameterImage Scratch(Check.Hold);
  Check.Report = ReadParameterSet(Ini, Scratch);
  return Check;
}

std::string NotAParameterFile(const std::string& File) {
  // The range is built from the constants, so the message follows them if they change.
  return File + " is not a parameter file: no parameter word par" +
         std::to_string(TParameterImage::FirstSent) + "..par" +
         std::to_string(TParameterImage::LastSent) + " in [" + section::Parameters + "]";
}

std::string NaoEArquivoDeParametros(const std::string& File) {
  return File + " não é um arquivo de parâmetros: nenhuma palavra par" +
         std::to_string(TParameterImage::FirstSent) + "..par" +
         std::to_string(TParameterImage::LastSent) + " em [" + section::Parameters + "]";
}

void WriteSensorCurve(TIniFile& Ini, const TSensorPoints& Points, bool Inverse) {
  for (int I = 0; I < TParameterImage::CurvePoints; ++I) {
    Ini.WriteInteger(section::Sensor, Key("ANsender", I), Points[I]);
  }
  Ini.WriteBool(section::Inverse, "InvBox", Inverse);
}

TReadReport ReadSensorCurve(const TIniFile& Ini, TSensorPoints& Points, bool& Inverse) {
  TReadReport Report;
  for (int I = 0; I < TParameterImage::CurvePoints; ++I) {
    // A missing or bad point becomes 0 and is reported, and the loop goes on, so no point of an
    // earlier curve survives.
    Points[I] = ReadWord(Ini, section::Sensor, Key("ANsender", I), 0, Report);
  }
  // Set first, so a missing or cut-off InvBox gives a direct curve and not the direction the
  // caller had before.
  Inverse = false;
  if (const auto Text = Ini.Value(section::Inverse, "InvBox")) {
    // Any number is a direction (not 0: inverse), as the profile functions read it.
    if (const auto Number = CleanNumber(Ini, section::Inverse, "InvBox", *Text, Report))
      Inverse = *Number != 0;
  } else {
    Report.Missing.push_back(Where(section::Inverse, "InvBox"));
  }
  return Report;
}

}  // namespace params
