/*
 * Finds the pages with unsent edits by comparing the parameter image with its older copies, oldPar
 * and oldFer, and colours their tree items. The names are gathered in a set, so one changed word
 * is enough to mark an item, however many words it covers.
 */
#include "editor/unsent_pages.h"

#include "editor/page_layout.h"

namespace editor {

namespace {
constexpr const char* HolidayItem = "Feriados";
}

std::set<std::string> UnsentPages(const params::TParameterImage& Image) {
  std::set<std::string> Items;
  for (const TPageWord& W : PageWords()) {
    // A word outside this range marks no page, even when it differs from its old copy.
    if (W.Word < params::TParameterImage::FirstSent || W.Word > params::TParameterImage::LastSent)
      continue;
    const auto K = static_cast<std::size_t>(W.Word);
    if (Image.Parametro[K] != Image.oldPar[K]) Items.insert(W.Item);
  }
  if (Image.feriado != Image.oldFer) Items.insert(HolidayItem);
  return Items;
}

void MarkUnsentPages(app::TFormModel& Model, const params::TParameterImage& Image, bool Unsent) {
  const std::set<std::string> Marked = Unsent ? UnsentPages(Image) : std::set<std::string>{};
  const auto Mark = [&](const std::string& Item) {
    if (!Model.Has(Item)) return;
    const std::uint32_t Color = Marked.count(Item) ? UnsentMark : 0;
    // Only a change touches the model: the window then has nothing to redraw each second.
    if (static_cast<const app::TFormModel&>(Model)[Item].TextColor != Color) {
      Model[Item].TextColor = Color;
    }
  };
  for (const TTreeItem& T : EditorTreeItems()) Mark(T.Name);
  Mark(HolidayItem);
}

}  // namespace editor
