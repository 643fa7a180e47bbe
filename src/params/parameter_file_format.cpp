#include "params/parameter_file_format.h"

namespace params {

namespace {

constexpr const char* NameSections[] = {section::Inputs, section::Outputs, section::Engines};

std::string Key(const char* Prefix, int Index) {
  return Prefix + std::to_string(Index);
}

std::string Where(const char* Section, const std::string& Key) {
  return std::string("[") + Section + "] " + Key;
}

// One word of the file, or Default with the reason written down.
std::uint16_t ReadWord(const TIniFile& Ini, const char* Section, const std::string& Name,
                       std::uint16_t Default, TReadReport& Report, bool* Taken = nullptr) {
  const auto Text = Ini.Value(Section, Name);
  if (!Text) {
    Report.Missing.push_back(Where(Section, Name));
    return Default;
  }
  const auto Number = ParseProfileInteger(*Text);
  if (!Number || *Number < 0 || *Number > 0xFFFF) {
    Report.Invalid.push_back(Where(Section, Name) + " = " + *Text);
    return Default;
  }
  if (Taken) *Taken = true;
  return static_cast<std::uint16_t>(*Number);
}

template <std::size_t N>
void WriteNames(TIniFile& Ini, const char* Section, const std::array<std::string, N>& Names,
                std::uint16_t Count) {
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
    Names[I] = Text.value_or(" ");
  }
}

}  // namespace

void WriteParameterSet(TIniFile& Ini, const TParameterImage& Image) {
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
    Image.Hold[I] = ReadWord(Ini, section::Hold, Key("Hold", I), 0, Report,
                             I == 1 ? &Report.HasVariant : nullptr);
  }
  for (int K = 1; K <= TParameterImage::LastInFiles; ++K) {
    Image.minVal[K] = ReadWord(Ini, section::Lower, Key("minVal", K), 0, Report);
  }
  for (int K = 1; K <= TParameterImage::LastInFiles; ++K) {
    Image.maxVal[K] = ReadWord(Ini, section::Upper, Key("maxVal", K), 0, Report);
  }
  for (int K = 1; K <= TParameterImage::LastInFiles; ++K) {
    const bool Sent = K <= TParameterImage::LastSent;
    bool Taken = false;
    Image.Parametro[K] = ReadWord(Ini, section::Parameters, Key("par", K),
                                  Sent ? Image.oldPar[K] : 0, Report, &Taken);
    if (Taken && Sent) ++Report.Parameters;
  }
  ReadNames(Ini, NameSections[0], Image.StringEA, Image.Hold[13], Report);
  ReadNames(Ini, NameSections[1], Image.StringSA, Image.Hold[14], Report);
  ReadNames(Ini, NameSections[2], Image.StringMot, Image.Hold[15], Report);
  return Report;
}

TParameterFileCheck CheckParameterFile(const TIniFile& Ini) {
  TParameterFileCheck Check;
  TParameterImage Scratch(Check.Hold);
  Check.Report = ReadParameterSet(Ini, Scratch);
  return Check;
}

std::string NotAParameterFile(const std::string& File) {
  return File + " is not a parameter file: no parameter word par" +
         std::to_string(TParameterImage::FirstSent) + "..par" +
         std::to_string(TParameterImage::LastSent) + " in [" + section::Parameters + "]";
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
    Points[I] = ReadWord(Ini, section::Sensor, Key("ANsender", I), 0, Report);
  }
  if (!Ini.Value(section::Inverse, "InvBox"))
    Report.Missing.push_back(Where(section::Inverse, "InvBox"));
  Inverse = Ini.ReadBool(section::Inverse, "InvBox", false);
  return Report;
}

}  // namespace params
