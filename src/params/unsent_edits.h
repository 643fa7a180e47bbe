#pragma once

#include "app/identification.h"
#include "app/platform.h"
#include "params/as_found.h"
#include "params/parameter_image.h"

namespace params {

// Edits the controller has not received yet: words of the parameter blocks or the holiday
// table that differ from what the controller is known to hold, in a parameter set the upload
// could send to it. Everything that replaces or leaves the image (a download, opening a file,
// disconnecting, closing the window) asks before it throws such edits away.
class TUnsentEdits {
 public:
  TUnsentEdits(app::TPlatform& Platform, const TParameterImage& Image,
               const app::TIdentification& Ident, const TAsFound& AsFound);

  bool Any() const;
  // True when there is nothing to lose or the user chose to discard it.
  bool MayDiscard();

  static constexpr const char* Title = "Alterações não enviadas";
  static constexpr const char* Question = "Há alterações não enviadas ao controlador. Descartar?";

 private:
  app::TPlatform& FPlatform;
  const TParameterImage& FImage;
  const app::TIdentification& FIdent;
  const TAsFound& FAsFound;
};

}  // namespace params
