#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "app/form_model.h"
#include "params/parameter_image.h"

namespace editor {

// The tree items of the pages that show a word the controller has not received yet, and the
// holiday page for a changed holiday table.
std::set<std::string> UnsentPages(const params::TParameterImage& Image);

// The colour of a tree item whose page holds unsent edits; the window marks its parents too.
inline constexpr std::uint32_t UnsentMark = 0xFFC05000;

// Marks those items in the model and clears every other page item; Unsent false (nothing the
// upload could send) clears them all.
void MarkUnsentPages(app::TFormModel& Model, const params::TParameterImage& Image, bool Unsent);

}  // namespace editor
