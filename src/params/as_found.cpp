/*
 * Rebuilds the controller's own configuration as a parameter file, whatever the pages have edited
 * since. Remember copies the blocks that opening a file would replace; File joins them with the
 * shadow words of the current image in a temporary image and writes that out. Call Remember first:
 * until then File works from zeroed blocks and empty names.
 */
#include "params/as_found.h"

#include "params/parameter_file_format.h"

namespace params {

namespace {
constexpr int HolidayBit = 14;  // of Hold[18]: the controller has a holiday table
}

void TAsFound::Remember(const TParameterImage& Image, const std::string& Caption) {
  FKnown = true;
  FCaption = Caption;
  FHold = Image.Hold;
  FLower = Image.minVal;
  FUpper = Image.maxVal;
  FFileOnly = Image.Parametro[TParameterImage::LastInFiles];
  FInputs = Image.StringEA;
  FOutputs = Image.StringSA;
  FEngines = Image.StringMot;
}

TIniFile TAsFound::File(const TParameterImage& Image) const {
  TParameterImage::THold Hold = FHold;
  TParameterImage Held(Hold);
  Held.minVal = FLower;
  Held.maxVal = FUpper;
  // These words come from oldPar and not from Parametro, which may hold edits not yet sent.
  for (int K = TParameterImage::FirstSent; K <= TParameterImage::LastSent; ++K)
    Held.Parametro[K] = Image.oldPar[K];
  Held.Parametro[TParameterImage::LastInFiles] = FFileOnly;
  Held.StringEA = FInputs;
  Held.StringSA = FOutputs;
  Held.StringMot = FEngines;
  TIniFile Ini;
  WriteParameterSet(Ini, Held);
  for (int K = 0; K < TParameterImage::CurveWords; ++K)
    Ini.WriteInteger(section::Curves, "anCurve" + std::to_string(K), Image.anCurve[K]);
  // The remembered block decides, not Image.Hold, which may by now describe an opened file.
  if (FHold[18] & (1u << HolidayBit)) {
    for (int K = 0; K < TParameterImage::HolidayWords; ++K)
      Ini.WriteInteger(section::HolidayTable, "feriado" + std::to_string(K), Image.oldFer[K]);
  }
  return Ini;
}

}  // namespace params
