#include "params/unsent_edits.h"

#include "params/register_map.h"

namespace params {

TUnsentEdits::TUnsentEdits(app::TPlatform& Platform, const TParameterImage& Image,
                           const app::TIdentification& Ident, const TAsFound& AsFound)
    : FPlatform(Platform), FImage(Image), FIdent(Ident), FAsFound(AsFound) {}

bool TUnsentEdits::Any() const {
  // Before the first read the shadows hold zeros, not the controller's values; and a set of
  // another variant is never sent, so it holds nothing that could be "not sent yet".
  if (!FAsFound.Known() || FIdent.moduloConectado != FIdent.moduloAberto) return false;
  for (const TWriteBlock& B : WriteBlocks()) {
    if (B.Number > 3) continue;
    for (int K = B.First; K <= B.Last; ++K) {
      const auto W = static_cast<std::size_t>(K);
      if (FImage.Parametro[W] != FImage.oldPar[W]) return true;
    }
  }
  return FImage.feriado != FImage.oldFer;
}

bool TUnsentEdits::MayDiscard() {
  if (!Any()) return true;
  return FPlatform.Confirm(Title, Question, "Descartar", "Cancelar");
}

}  // namespace params
