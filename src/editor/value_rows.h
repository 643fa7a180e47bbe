#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/form_model.h"
#include "params/parameter_image.h"

namespace editor {

// The value rows A..F a page binds to parameter words: a bar whose filled part shows where
// the word lies between its limits, and a text field with the value and its unit. The user
// changes a value with the mouse only; every change lands in Parametro at once and the change
// tracking sends it. A value field also takes a typed value (see TypedFields()).
enum TRow : int { RowA, RowB, RowC, RowD, RowE, RowF, RowCount };

// Display kinds.
enum : std::uint8_t { tipScaled = 0, tipMinSec = 1, tipTenths = 2 };

struct TValueRow {
  std::int32_t base = 0;  // the word edited
  std::string Onrec;      // the filled part of the bar
  std::string txt;        // the value field
  std::int32_t mult = 1;  // display multiplier of kind 0
  std::string unidade;    // unit appended to the value
  std::uint8_t tip = tipScaled;
};

// A value field that takes the keyboard: the row it shows, or the single-value page's field.
struct TTypedField {
  const char* Name;
  TRow Row;
  bool SingleValue;  // rtc: word Base
};

class TValueRows {
 public:
  static constexpr float FullWidth = 307;

  TValueRows(app::TFormModel& Model, params::TParameterImage& Image);

  // What a row whose word has unknown limits says under its value (control NoteOf(field)).
  static const char* const UnknownLimitsNote;
  static std::string NoteOf(const std::string& Field);

  // A page binds a row to a word and shows it.
  void Bind(TRow Row, std::int32_t Word, const std::string& Bar, const std::string& Field,
            std::uint8_t Kind, std::int32_t Mult = 1, const std::string& Unit = {});
  // Filled width from the word and the value text.
  void Show(TRow Row);

  // The bar width of word i between its limits, unclamped. Limits that are equal leave no
  // room between them: the bar is then full at or above the limit and empty below it.
  float filRec(std::int32_t i) const;

  // Whether the handlers may change word i: not while its limits are unknown (both 0, never
  // read from the controller nor opened from a file). Such a row shows its value only.
  bool Editable(std::int32_t i) const;

  // The handlers behind the controls (see Controls() for which control reaches which).
  void TrackWheel(TRow Row, int Delta);           // one step per notch over a track
  void FieldWheel(TRow Row, int Delta);           // one step per two notches over a field
  void TimeWheel(TRow Row, int Delta, int Step);  // hour (60) or minute (1) zone, wraps
  void TrackClick(TRow Row, float TrackWidth);    // the value under the mouse
  void MouseMove(float X) { mouseX = X; }         // RectAMouseMove, Rectangle24MouseMove
  // The single-value page: word Base, bar On1A, field rtc, always a scaled integer.
  void Rectangle24Click(float TrackWidth);
  void Rectangle24MouseWheel(int Delta);
  void rtcMouseWheel(int Delta);

  // The keyboard on a value field. A typed value within the word's limits becomes the word;
  // any other leaves the word as it is, keeps the text in the field in RefusedColor and has
  // the row's note say the limits. Restore shows the word again; Step moves it by Steps,
  // held within the limits. A field whose row shows another field now (the page changed
  // under it) or whose limits are unknown changes nothing.
  static constexpr std::uint32_t RefusedColor = 0xFFC62828;
  void Type(const TTypedField& F, const std::string& Text);
  void Step(const TTypedField& F, int Steps);
  void Restore(const TTypedField& F);
  bool Typeable(const TTypedField& F) const;

  const TValueRow& Row(TRow R) const { return FRows[R]; }

  std::int32_t Base = 0;    // base word of the page shown
  std::int32_t window = 0;  // maxVal - minVal of the row last handled
  std::int32_t whil = 0;    // the one notch counter of all the two-notch handlers
  float mouseX = 0;         // X over the last track the mouse moved on

 private:
  struct TTarget {
    std::int32_t i;
    const std::string& Bar;
    const std::string& Field;
    std::int32_t mult;
    const std::string& unidade;
    std::uint8_t tip;
  };
  TTarget Target(TRow Row) const;
  TTarget SingleValue() const;
  std::optional<TTarget> Typed(const TTypedField& F) const;
  void Refuse(const TTarget& T, const std::string& Text, const std::string& Why);
  void Unrefuse(const TTarget& T);
  void Show(const TTarget& T);
  void Refresh(const TTarget& T, float Width);
  void StepOne(const TTarget& T, int Delta);
  void StepTwo(const TTarget& T, int Delta);
  void Click(const TTarget& T, float TrackWidth);
  std::int32_t Window(std::int32_t i);

  app::TFormModel& FModel;
  params::TParameterImage& FImage;
  std::array<TValueRow, RowCount> FRows;
};

// Which control reaches which row handler; the window wires its widgets from these.
enum class TWheel { Field, Hours, Minutes };
struct TTrackControl {
  const char* Name;
  TRow Row;
  bool SingleValue;  // Rectangle24: word Base, bar On1A, field rtc
};
struct TWheelControl {
  const char* Name;
  TRow Row;
  TWheel Kind;
  bool SingleValue;  // rtc
};
std::span<const TTrackControl> TrackControls();
std::span<const TWheelControl> WheelControls();
std::span<const TTypedField> TypedFields();
// Runs the wheel handler of a control from WheelControls() or TrackControls().
void Wheel(TValueRows& Rows, const TWheelControl& C, int Delta);
void Wheel(TValueRows& Rows, const TTrackControl& C, int Delta);
void Click(TValueRows& Rows, const TTrackControl& C, float TrackWidth);

}  // namespace editor
