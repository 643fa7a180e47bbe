#pragma once

#include <functional>

#include "suite/main_form.h"
#include "ui/editor_pages.h"

class QWidget;

namespace ui {

// The start page's choices of how the controller is reached, each for this run of the
// program: fast framing (SetFast), how many times a request is sent on a noisy line, and a
// gateway's network address typed in and connected to.
QWidget* BuildLinkChoices(suite::TForm1& Form, const TRun& Run,
                          const std::function<void(bool)>& SetFast);

}  // namespace ui
