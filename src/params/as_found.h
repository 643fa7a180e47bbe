#pragma once

#include <string>

#include "params/ini_file.h"
#include "params/parameter_image.h"
#include "params/value_limits.h"

namespace params {

// What the controller holds, kept apart from the image the pages edit: opening a parameter
// file replaces the identification block, the limits and the names in the image, so they are
// taken when a read cycle ends. The parameter words and the holiday table come from their
// shadows at the moment of the copy (a confirmed write refreshes them), the curves from the
// image (only the controller's read-back changes them).
class TAsFound {
 public:
  // The end of a read cycle: the controller's own identification, limits and names.
  void Remember(const TParameterImage& Image, const std::string& Caption);
  // Nothing read from the controller since the suite started.
  bool Known() const { return FKnown; }
  const std::string& Caption() const { return FCaption; }
  // The limits the controller reported.
  TWordLimits Limits() const { return TWordLimits(FLower, FUpper); }

  // The controller's configuration as a parameter file: the sections of every parameter set,
  // then the sensor curves and, where the controller has one, the holiday table.
  TIniFile File(const TParameterImage& Image) const;

 private:
  bool FKnown = false;
  std::string FCaption;
  TParameterImage::THold FHold{};
  TParameterImage::TWords FLower{}, FUpper{};
  std::uint16_t FFileOnly = 0;  // word 140 as the image held it
  std::array<std::string, TParameterImage::InputNames> FInputs;
  std::array<std::string, TParameterImage::OutputNames> FOutputs;
  std::array<std::string, TParameterImage::EngineNames> FEngines;
};

// The sections a copy adds to a parameter set; the open button passes them by.
namespace section {
inline constexpr const char* Curves = "Curvas";
inline constexpr const char* HolidayTable = "Feriados";
}  // namespace section

}  // namespace params
