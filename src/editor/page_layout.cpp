#include "editor/page_layout.h"

#include <algorithm>
#include <string_view>

#include "editor/analog_inputs.h"
#include "editor/aux_pages.h"
#include "editor/maintenance.h"
#include "editor/parameter_pages.h"
#include "editor/protection_pages.h"
#include "editor/schedules.h"

namespace editor {

namespace {

// The place of a tree item among the editor's items; items the list does not name (the
// maintenance preferences, under their branch) come last.
std::size_t Rank(const std::string& Item) {
  const auto Items = EditorTreeItems();
  const auto It = std::find_if(Items.begin(), Items.end(), [&](const TTreeItem& I) {
    return std::string_view(I.Name) == Item;
  });
  return static_cast<std::size_t>(It - Items.begin());
}

std::vector<TPageWord> Collect() {
  std::vector<TPageWord> All;
  for (auto&& Part : {TParameterPages::Layout(), TProtectionPages::Layout(), TAuxPages::Layout(),
                      TAnalogInputs::Layout(), TSchedules::Layout(), TMaintenance::Layout()}) {
    All.insert(All.end(), Part.begin(), Part.end());
  }
  // Within a page the words keep the order the page shows them in.
  std::stable_sort(All.begin(), All.end(), [](const TPageWord& L, const TPageWord& R) {
    return Rank(L.Item) < Rank(R.Item);
  });
  return All;
}

}  // namespace

const std::vector<TPageWord>& PageWords() {
  static const std::vector<TPageWord> Words = Collect();
  return Words;
}

}  // namespace editor
