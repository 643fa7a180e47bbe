#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "params/ini_file.h"
#include "params/parameter_image.h"

namespace params {

// The two file kinds, as existing installations write and read them.
//
// Parameter file (".par"), in this order: [HoldPar] Hold0..Hold24, [MinPar] minVal1..140,
// [MaxPar] maxVal1..140, [Parametros] par1..140, then the names: [Entradas Auxiliares],
// [Saídas Auxiliares] and [Motores], keys Item0..ItemN with N the count word of Hold (13, 14,
// 15). Sensor file (".tsr", ".psr", ".fsr"): [ANsenderPar] ANsender0..24 and [Inverse] InvBox.
namespace section {
inline constexpr const char* Hold = "HoldPar";
inline constexpr const char* Lower = "MinPar";
inline constexpr const char* Upper = "MaxPar";
inline constexpr const char* Parameters = "Parametros";
inline constexpr const char* Inputs = "Entradas Auxiliares";
inline constexpr const char* Outputs = "Saídas Auxiliares";
inline constexpr const char* Engines = "Motores";
inline constexpr const char* Sensor = "ANsenderPar";
inline constexpr const char* Inverse = "Inverse";
}  // namespace section

// A value line of a file that does not hold one clean number. Uploads and the open buttons
// refuse a file with one: a value cut short reads as another number (4095 cut after "40"
// reads 40), and nobody chose that number.
struct TBadValue {
  enum class TWhy {
    NotAWord,  // not one number from 0 to 65535: "abc", "12abc", "70000"
    LoneCr,    // a carriage return with no line feed cuts the line after the value
    Cut,       // the file's last line, with no line end: the file may end in the middle of it
  };
  std::string Section, Key, Value;  // the value as far as the line was read
  int Line = 0;                     // from 1; 0 when it was not read from a text
  TWhy Why = TWhy::NotAWord;
};
// For the command line: "line 12: [Parametros] par5 = abc is not one number from 0 to 65535".
std::string Describe(const TBadValue& Bad);
// For the window: "linha 12: [Parametros] par5 = abc não é um número de 0 a 65535".
std::string DescribePt(const TBadValue& Bad);

// What a read met that it could not take. The window refuses a file with bad values and is
// silent about missing keys; the command line reports both.
struct TReadReport {
  std::vector<std::string> Missing;  // "[MaxPar] maxVal17"
  std::vector<TBadValue> Invalid;
  bool HasModel = false;    // Hold0 is in the file as a word
  bool HasVariant = false;  // Hold1 is in the file as a word
  int Parameters = 0;       // words of par1..par139 taken from the file
};

void WriteParameterSet(TIniFile& Ini, const TParameterImage& Image);

// Reads a parameter set into Image: Hold, the limits, the parameter words and the names.
// A key that is missing, or that does not cleanly hold a word (0..65535), gives its default: 0 for
// Hold and the limits, one space for a name, and for a parameter word the value the
// controller is known to hold (its shadow; 0 when nothing was read). So a word the file does
// not give is never sent to the controller. Hold is replaced by the file's block; the name
// counts of the file's Hold decide how many names are read, as many as the image holds.
TReadReport ReadParameterSet(const TIniFile& Ini, TParameterImage& Image);

// A parameter file looked at on its own, before any image takes it: its identification block
// and what a read of it meets. A file with no parameter word par1..par139 in [Parametros] (a
// binary, an empty file, an INI file of something else) is no parameter file, and neither the
// window nor the command line takes anything from it.
struct TParameterFileCheck {
  TParameterImage::THold Hold{};
  TReadReport Report;
  bool IsParameterFile() const { return Report.Parameters > 0; }
  // The file says which model and variant it is for (Hold0 and Hold1).
  bool HasIdentification() const { return Report.HasModel && Report.HasVariant; }
};
TParameterFileCheck CheckParameterFile(const TIniFile& Ini);
// "FILE is not a parameter file: no parameter word par1..par139 in [Parametros]"
std::string NotAParameterFile(const std::string& File);
// The same in the window's words: "FILE não é um arquivo de parâmetros: ...".
std::string NaoEArquivoDeParametros(const std::string& File);

using TSensorPoints = std::array<std::uint16_t, TParameterImage::CurvePoints>;
void WriteSensorCurve(TIniFile& Ini, const TSensorPoints& Points, bool Inverse);
// Missing or unusable points read as 0, a missing or unusable InvBox as false.
TReadReport ReadSensorCurve(const TIniFile& Ini, TSensorPoints& Points, bool& Inverse);

}  // namespace params
