#pragma once

#include <functional>
#include <string>
#include <vector>

#include "suite/main_form.h"

namespace suite {

// What a click on one button or check box of the window's pages runs. The window wires every
// such control from ClickHandlers() and from nowhere else, one connection per entry, so no
// control reaches a handler twice.
struct TClickHandler {
  std::string Control;
  // Checked: a check box's state after the click; buttons ignore it.
  std::function<void(bool Checked)> Click;
  // A control that shows what was typed into it and that the click may reset in the model to
  // what it already held: the window draws it again from the model. Empty: none.
  std::string Redraw;
};

std::vector<TClickHandler> ClickHandlers(TForm1& Form);

// A remote key pressed in the window: START and STOP ask first; the status line says when the
// controller took the key.
void PressRemoteKey(TForm1& Form, const std::string& Key);

// "Salvar" of the log pages: the listing shown as CSV (Portuguese header), to the file
// app::SaveTarget makes of the name picked (".csv" added). Throws std::runtime_error with the
// window's Portuguese text when it cannot be written; nothing is written then.
void SaveListedLog(TForm1& Form);

}  // namespace suite
