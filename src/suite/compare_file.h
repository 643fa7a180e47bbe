#pragma once

#include <string>

#include "app/form_model.h"
#include "app/platform.h"
#include "editor/parameter_compare.h"
#include "params/parameter_image.h"

namespace suite {

// "Comparar com arquivo…": the words in which a chosen parameter file differs from the image
// the editor holds, listed page by page on a page of the editor's area. Each row names the
// tree item of its word's page, so that opening a row opens that page.
class TCompareFile {
 public:
  static constexpr const char* Page = "TabCompare";

  TCompareFile(app::TFormModel& Model, app::TPlatform& Platform, params::TParameterImage& Image);

  // Asks for a file, compares and shows the page. A file that cannot be read raises with the
  // reason, for the window's error display; the page is then left as it was.
  void compararClick();
  // Compares the image with the parameter file at Path and shows the page.
  void CompareWith(const std::string& Path);
  // The tree item whose page shows the word of a row of the list; empty when none does.
  std::string ItemOfRow(int Row) const;

  const editor::TComparison& Result() const { return FResult; }

 private:
  app::TFormModel& FModel;
  app::TPlatform& FPlatform;
  params::TParameterImage& FImage;
  params::TParameterImage::THold FFileHold{};
  params::TParameterImage FFile{FFileHold};
  editor::TComparison FResult;
};

}  // namespace suite
