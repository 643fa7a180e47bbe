// Parameter and sensor files as the open buttons meet them: any bytes at all. Beyond "no
// crash", it checks what must hold for any input: a read takes no more names than the image
// holds, and whatever one read took survives a save and a second read, the words exactly and
// the names as far as Windows-1252 can hold them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "params/ini_file.h"
#include "params/parameter_file_format.h"
#include "params/parameter_image.h"
#include "params/text_encoding.h"

using namespace params;

namespace {

// libFuzzer treats an abort as a finding and keeps the input that caused it.
void Check(bool Condition) {
  if (!Condition) std::abort();
}

template <std::size_t N>
void SameNames(const std::array<std::string, N>& A, const std::array<std::string, N>& B,
               std::uint16_t Count) {
  const int Last = TParameterImage::LastName(Count, static_cast<int>(N));
  Check(Last < static_cast<int>(N));
  for (int I = 0; I <= Last; ++I) Check(B[I] == Windows1252ToUtf8(Utf8ToWindows1252(A[I])));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  const TIniFile Ini = TIniFile::Parse(Bytes);

  TParameterImage::THold HoldA{}, HoldB{};
  TParameterImage A(HoldA), B(HoldB);
  const TReadReport Report = ReadParameterSet(Ini, A);
  Check(Report.Parameters <= TParameterImage::LastSent);

  TIniFile Saved;
  WriteParameterSet(Saved, A);
  ReadParameterSet(TIniFile::Parse(Saved.Serialize()), B);
  Check(HoldA == HoldB);
  Check(A.minVal == B.minVal && A.maxVal == B.maxVal && A.Parametro == B.Parametro);
  SameNames(A.StringEA, B.StringEA, HoldA[13]);
  SameNames(A.StringSA, B.StringSA, HoldA[14]);
  SameNames(A.StringMot, B.StringMot, HoldA[15]);

  TSensorPoints Points{}, Again{};
  bool Inverse = false, InverseAgain = false;
  ReadSensorCurve(Ini, Points, Inverse);
  TIniFile Sensor;
  WriteSensorCurve(Sensor, Points, Inverse);
  ReadSensorCurve(TIniFile::Parse(Sensor.Serialize()), Again, InverseAgain);
  Check(Points == Again && Inverse == InverseAgain);
  return 0;
}
