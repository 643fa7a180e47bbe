#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace app {

// The state of one control that the program moves, under the control's own name. The core
// changes these records; after every event the window layer brings its widgets up to date
// from them, and tests read them. A field means something only for the kinds of control
// that have it (a fill for a shape, items for a list, an active page for a page control).
struct TControl {
  bool Visible = true;
  bool Enabled = true;
  std::string Text;  // caption, edit text, window title, tree item text
  std::string Hint;
  bool Checked = false;
  bool Expanded = false;  // tree items
  bool WordWrap = false;  // memos
  double X = 0, Y = 0;    // picture strips are moved inside their clipping layouts
  double Width = 0, Height = 0;
  std::uint32_t Fill = 0;          // ARGB
  std::uint32_t TextColor = 0;     // ARGB of a text; 0: the control's own colour
  double EndAngle = 0;             // gauge arcs
  std::vector<std::string> Items;  // lists and combo boxes
  // What a combo box shows for each item, where that is more than the item (empty: the items).
  std::vector<std::string> ItemTexts;
  int ItemIndex = -1;
  bool TabsVisible = true;  // page controls
  std::string ActivePage;   // page controls: the name of the page shown

  bool operator==(const TControl&) const = default;
};

// Shorthands for the common starting states.
inline TControl Hidden() {
  TControl C;
  C.Visible = false;
  return C;
}
inline TControl Captioned(const char* Text, bool Visible = true) {
  TControl C;
  C.Text = Text;
  C.Visible = Visible;
  return C;
}

// All controls of a window by name. Subsystems declare the controls they own when the
// window is built; asking for a control nobody declared is a programming error and throws,
// so a misspelt name cannot silently create a control that no widget shows.
class TFormModel {
 public:
  TFormModel() = default;
  // The touch journal points into the controls: a copy would point into the original.
  TFormModel(const TFormModel&) = delete;
  TFormModel& operator=(const TFormModel&) = delete;

  TControl& Declare(const std::string& Name, const TControl& Initial = {});
  TControl& operator[](const std::string& Name);
  const TControl& operator[](const std::string& Name) const;
  bool Has(const std::string& Name) const { return FControls.count(Name) != 0; }
  const std::map<std::string, TControl>& Controls() const { return FControls; }
  // Counts the times a control was handed out for change; when it has not moved, nothing
  // can have changed, and the window need not look.
  std::uint64_t Touches() const { return FTouches; }
  // Calls Fn(Name, Control) for each control handed out for change after touch Since, each
  // once, so a view brings up to date only those (a gauge tick touches two controls of
  // thousands).
  template <typename TFn>
  void ForEachTouchedSince(std::uint64_t Since, TFn&& Fn) const {
    for (auto It = FByTouch.upper_bound(Since); It != FByTouch.end(); ++It)
      Fn(It->second->first, It->second->second);
  }

  // Sets one field of a control, handing the control out for change only when the value
  // really changes: handlers that run many times a second and mostly find everything where
  // it stands leave the window nothing to look at. True when it changed.
  template <typename TValue, typename TField>
  bool Set(const std::string& Name, TField TControl::*Field, const TValue& Value) {
    if (std::as_const(*this)[Name].*Field == Value) return false;
    (*this)[Name].*Field = Value;
    return true;
  }

 private:
  using TEntry = std::map<std::string, TControl>::iterator;
  void Touch(TEntry It);
  std::map<std::string, TControl> FControls;
  std::uint64_t FTouches = 0;
  // Each control under the number of its last touch, and that number by control.
  std::map<std::uint64_t, TEntry> FByTouch;
  std::map<const TControl*, std::uint64_t> FLastTouch;
};

}  // namespace app
