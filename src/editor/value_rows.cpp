/*
 * Ties the value rows of a page to words of the parameter image and turns wheel notches, clicks
 * and typed text into changes of Parametro. Bind fills a row; a handler then makes a TTarget from
 * it, leaves the word alone if its limits are unknown, and otherwise changes it and redraws.
 * Window has to run before Refresh for the same word, because the scaled text is worked out from
 * the window member. The tables near the end map control names to rows, and the free functions
 * Wheel and Click dispatch through them.
 */
#include "editor/value_rows.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "editor/formatters.h"
#include "editor/parameter_pages.h"
#include "editor/typed_value.h"
#include "params/value_limits.h"

namespace editor {

namespace {
constexpr const char* NoteSuffix = "Aviso";
}  // namespace

const char* const TValueRows::UnknownLimitsNote =
    "Limites desconhecidos: abra um arquivo de parâmetros deste controlador para editar este "
    "valor.";

// The notes are declared hidden and already carry the unknown-limits text, so Bind has only to
// switch their visibility. The other methods look a note up with Has first and do without it if it
// is absent.
TValueRows::TValueRows(app::TFormModel& Model, params::TParameterImage& Image)
    : FModel(Model), FImage(Image) {
  for (const TTypedField& F : TypedFields())
    FModel.Declare(NoteOf(F.Name), app::Captioned(UnknownLimitsNote, false));
}

std::string TValueRows::NoteOf(const std::string& Field) {
  return Field + NoteSuffix;
}

void TValueRows::Bind(TRow Row, std::int32_t Word, const std::string& Bar, const std::string& Field,
                      std::uint8_t Kind, std::int32_t Mult, const std::string& Unit) {
  // The initialiser follows the member order of TValueRow, where the kind comes last, not the
  // order of the parameters.
  FRows[Row] = TValueRow{Word, Bar, Field, Mult, Unit, Kind};
  // The row says under its value why it does not move.
  if (const std::string Note = NoteOf(Field); FModel.Has(Note)) {
    FModel[Note].Visible = !Editable(Word);
  }
  Show(Row);
}

bool TValueRows::Editable(std::int32_t i) const {
  return !params::LimitsUnknown(FImage, i);
}

void TValueRows::Show(TRow Row) {
  Show(Target(Row));
}

void TValueRows::Show(const TTarget& T) {
  Window(T.i);
  Refresh(T, filRec(T.i));
}

// With limits 10 and 60 a word of 35 gives 307 * 25 / 50 = 153.5. The differences are taken in
// signed 32 bits, so a word below its lower limit gives a negative width instead of wrapping.
float TValueRows::filRec(std::int32_t i) const {
  const std::int32_t Value = FImage.Parametro[i], Lo = FImage.minVal[i], Hi = FImage.maxVal[i];
  if (Hi == Lo) return Value >= Lo ? FullWidth : 0.0f;
  return FullWidth * static_cast<float>(Value - Lo) / static_cast<float>(Hi - Lo);
}

// The result refers to strings inside FRows, so it is meant for use within one call; a Bind of the
// same row would change its names underneath it.
TValueRows::TTarget TValueRows::Target(TRow Row) const {
  const TValueRow& R = FRows[Row];
  return {R.base, R.Onrec, R.txt, R.mult, R.unidade, R.tip};
}

// The names are static because TTarget holds references to them. Multiplier and unit are borrowed
// from row A, so what row A was last bound with also scales rtc.
TValueRows::TTarget TValueRows::SingleValue() const {
  static const std::string Bar = "On1A", Field = "rtc";
  return {Base, Bar, Field, FRows[RowA].mult, FRows[RowA].unidade, tipScaled};
}

std::int32_t TValueRows::Window(std::int32_t i) {
  window = std::int32_t{FImage.maxVal[i]} - std::int32_t{FImage.minVal[i]};
  return window;
}

void TValueRows::Refresh(const TTarget& T, float Width) {
  // This is how a refusal ends: colour and note are put back before the word's own text replaces
  // what was typed.
  Unrefuse(T);
  FModel[T.Bar].Width = Width;
  std::string Text;
  switch (T.tip) {
    case tipMinSec:
      Text = mmss(FImage.Parametro[T.i]);
      break;
    case tipTenths:
      Text = tenths(FImage.Parametro[T.i]) + T.unidade;
      break;
    default: {
      // The value is read back from the bar, so the text says what the bar shows; with no
      // room between the limits the bar says nothing and the word speaks for itself.
      const float Shown = window == 0
                              ? static_cast<float>(FImage.Parametro[T.i])
                              : Width / FullWidth * static_cast<float>(window) + FImage.minVal[T.i];
      // Rounding removes the float error of the trip through the bar width. For the word 35
      // between 10 and 60 with mult 10, 153.5 / 307 * 50 + 10 = 35, shown as 350.
      const auto Value = static_cast<long>(std::nearbyint(Shown * static_cast<float>(T.mult)));
      Text = std::to_string(Value) + T.unidade;
    }
  }
  FModel[T.Field].Text = Text;
}

// Only the sign of Delta counts, so a call moves the word by one at most. A word outside its
// limits cannot move further out, but it can be stepped back towards them.
void TValueRows::StepOne(const TTarget& T, int Delta) {
  if (!Editable(T.i)) return Show(T);
  auto& V = FImage.Parametro[T.i];
  if (Delta < 0 && V > FImage.minVal[T.i]) --V;
  if (Delta > 0 && V < FImage.maxVal[T.i]) ++V;
  Window(T.i);
  Refresh(T, filRec(T.i));
}

void TValueRows::StepTwo(const TTarget& T, int Delta) {
  // One counter for every field: a count left over from one field carries into the next.
  // Every field steps at or beyond two notches, so a count run up at a limit must be turned
  // back before the value moves the other way.
  if (!Editable(T.i)) return Show(T);
  auto& V = FImage.Parametro[T.i];
  if (Delta < 0) {
    --whil;
    // The counter is cleared only when the word moves. Five notches down at the lower limit,
    // starting from 0, leave whil at -5, and it then takes seven notches up to reach 2 and raise
    // the word.
    if (whil <= -2 && V > FImage.minVal[T.i]) {
      whil = 0;
      --V;
    }
  } else if (Delta > 0) {
    ++whil;
    if (whil >= 2 && V < FImage.maxVal[T.i]) {
      whil = 0;
      ++V;
    }
  }
  Window(T.i);
  Refresh(T, filRec(T.i));
}

// Rows are rebound as pages change, so a field is reached only while its row still carries the
// field's name; nullopt tells the callers to do nothing. The rtc entry has fixed names and passes
// regardless of the rows.
std::optional<TValueRows::TTarget> TValueRows::Typed(const TTypedField& F) const {
  const TTarget T = F.SingleValue ? SingleValue() : Target(F.Row);
  if (T.Field != F.Name) return std::nullopt;
  return T;
}

bool TValueRows::Typeable(const TTypedField& F) const {
  const auto T = Typed(F);
  return T && Editable(T->i);
}

void TValueRows::Type(const TTypedField& F, const std::string& Text) {
  const auto T = Typed(F);
  if (!T) return;
  if (!Editable(T->i)) return Show(*T);
  const TTypedValue Read = ParseTyped(Text, T->tip, T->mult, T->unidade);
  // The one rule of what a word may hold, as the upload checks it.
  const params::TLimits Limits{FImage.minVal[T->i], FImage.maxVal[T->i]};
  if (Read.Word && Limits.Hold(*Read.Word)) {
    FImage.Parametro[T->i] = *Read.Word;
    return Show(*T);
  }
  // The limits as the row's own labels give them, with the unit the value carries.
  const std::string Unit = T->tip == tipMinSec ? std::string() : T->unidade;
  const std::string Range = "de " + LimitText(Limits.Min, T->tip, T->mult) + " a " +
                            LimitText(Limits.Max, T->tip, T->mult) + Unit;
  std::string Why;
  switch (Read.Error) {
    // None arrives here when the text gave a proper word that the limits do not hold, so it shares
    // the message of a number too large for a word.
    case TTypedError::None:
    case TTypedError::OutOfWord:
      Why = "Fora dos limites: o valor vai " + Range + ". Nada foi alterado.";
      break;
    case TTypedError::NotMultiple:
      Why = "Valor não aceito: digite um múltiplo de " + std::to_string(T->mult) + " " + Range +
            ". Nada foi alterado.";
      break;
    case TTypedError::Empty:
    case TTypedError::Unreadable:
      Why = std::string("Valor não reconhecido: digite ") + TypedForm(T->tip) + " " + Range +
            ". Nada foi alterado.";
      break;
  }
  // Show would replace the typed text with the word. Refuse leaves Parametro and the bar as they
  // are and keeps the text in the field to be corrected.
  Refuse(*T, Text, Why);
}

void TValueRows::Step(const TTypedField& F, int Steps) {
  const auto T = Typed(F);
  if (!T) return;
  if (!Editable(T->i)) return Show(*T);
  // Signed 32-bit values let a step go below zero before it is clamped: word 2 with Steps -5 and
  // limits 0 to 10 gives -3, held at 0. std::clamp needs a lower bound no higher than the upper
  // one, so with Hi below Lo the result is Lo.
  const std::int32_t Lo = FImage.minVal[T->i], Hi = FImage.maxVal[T->i];
  // A word already outside its limits is moved back inside by the first step towards them.
  const std::int32_t V =
      std::clamp<std::int32_t>(FImage.Parametro[T->i] + Steps, Lo, std::max(Lo, Hi));
  FImage.Parametro[T->i] = static_cast<std::uint16_t>(V);
  Show(*T);
}

void TValueRows::Restore(const TTypedField& F) {
  if (const auto T = Typed(F)) Show(*T);
}

void TValueRows::Refuse(const TTarget& T, const std::string& Text, const std::string& Why) {
  auto& Field = FModel[T.Field];
  Field.Text = Text;
  Field.TextColor = RefusedColor;
  if (const std::string Note = NoteOf(T.Field); FModel.Has(Note)) {
    auto& N = FModel[Note];
    N.Text = Why;
    N.Visible = true;
  }
}

// The colour itself records the refusal, so a field in another colour is left alone. The note must
// get its standard text back, because Bind shows it again without setting the text.
void TValueRows::Unrefuse(const TTarget& T) {
  if (std::as_const(FModel)[T.Field].TextColor != RefusedColor) return;
  FModel[T.Field].TextColor = 0;
  if (const std::string Note = NoteOf(T.Field); FModel.Has(Note)) {
    auto& N = FModel[Note];
    N.Text = UnknownLimitsNote;
    N.Visible = !Editable(T.i);
  }
}

void TValueRows::TrackWheel(TRow Row, int Delta) {
  StepOne(Target(Row), Delta);
}

void TValueRows::FieldWheel(TRow Row, int Delta) {
  StepTwo(Target(Row), Delta);
}

void TValueRows::TimeWheel(TRow Row, int Delta, int Step) {
  const TTarget T = Target(Row);
  if (!Editable(T.i)) return Show(T);
  const std::uint16_t Lo = FImage.minVal[T.i], Hi = FImage.maxVal[T.i];
  const auto S = static_cast<std::uint16_t>(Step);
  std::uint16_t V = FImage.Parametro[T.i];
  // Wraps around the clock on 16-bit words: below zero a step down lands far above the
  // upper limit and is folded back from there.
  if (Delta < 0) {
    // The notch counter is shared with StepTwo, so here too the word moves on the second notch.
    if (--whil <= -2) {
      whil = 0;
      V = static_cast<std::uint16_t>(V - S);
      // With Hi 1439 and a step of 60, word 30 (00:30) becomes 65506, and adding 1440 in 16 bits
      // gives 1410 (23:30). A step of 1 goes straight to Hi.
      if (V > Hi) V = Step == 1 ? Hi : static_cast<std::uint16_t>(V + Hi + 1);
    }
  } else if (Delta > 0) {
    if (++whil >= 2) {
      whil = 0;
      V = static_cast<std::uint16_t>(V + S);
      // The way back: 1410 + 60 = 1470, less 1440, gives 30. The hour fold uses Hi alone, while a
      // step of 1 restarts at Lo.
      if (V > Hi) V = Step == 1 ? Lo : static_cast<std::uint16_t>(V - Hi - 1);
    }
  }
  FImage.Parametro[T.i] = V;
  Window(T.i);
  Refresh(T, filRec(T.i));
}

void TValueRows::Click(const TTarget& T, float TrackWidth) {
  if (!Editable(T.i)) return Show(T);
  const std::int32_t n = Window(T.i);
  if (n == 0) {
    // One value only: any click sets it.
    FImage.Parametro[T.i] = FImage.minVal[T.i];
    Refresh(T, FullWidth);
    return;
  }
  // d is the track width of one unit. A 307 wide track over limits 10 to 60 gives 6.14; with the
  // mouse at 100, k is 16, the word 26 and the bar 98.24 wide, so the bar snaps to the value. The
  // position is the one MouseMove last stored, not an argument of the click.
  const float d = TrackWidth / static_cast<float>(n);
  const auto k = static_cast<std::int32_t>(std::nearbyint(mouseX / d));
  FImage.Parametro[T.i] = static_cast<std::uint16_t>(FImage.minVal[T.i] + k);
  Refresh(T, d * static_cast<float>(k));
}

void TValueRows::TrackClick(TRow Row, float TrackWidth) {
  Click(Target(Row), TrackWidth);
}

void TValueRows::Rectangle24Click(float TrackWidth) {
  Click(SingleValue(), TrackWidth);
}

void TValueRows::Rectangle24MouseWheel(int Delta) {
  StepOne(SingleValue(), Delta);
}

void TValueRows::rtcMouseWheel(int Delta) {
  StepTwo(SingleValue(), Delta);
}

namespace {
// Many tracks lead to the same row, and the row's current binding decides which word moves. For a
// SingleValue entry the row is ignored.
constexpr TTrackControl Tracks[] = {
    {"RectA", RowA, false},       {"Rectangle30", RowA, false}, {"Rectangle51", RowA, false},
    {"Rectangle57", RowA, false}, {"Rectangle58", RowA, false}, {"Rectangle26", RowA, false},
    {"Rectangle15", RowA, false}, {"Rectangle24", RowA, true},  {"RectB", RowB, false},
    {"Rectangle60", RowB, false}, {"Rectangle78", RowB, false}, {"Rectangle64", RowB, false},
    {"Rectangle74", RowB, false}, {"rectC", RowC, false},       {"Rectangle75", RowC, false},
    {"rectD", RowD, false},       {"rectE", RowE, false},       {"RectF", RowF, false},
};
constexpr TWheelControl Wheels[] = {
    {"tmpEA", RowA, TWheel::Field, false},    {"VPar", RowA, TWheel::Field, false},
    {"delayLR", RowA, TWheel::Field, false},  {"Sa", RowA, TWheel::Field, false},
    {"funcA", RowA, TWheel::Field, false},    {"c14", RowA, TWheel::Field, false},
    {"rtc", RowA, TWheel::Field, true},       {"vdelayPar", RowB, TWheel::Field, false},
    {"transfer", RowB, TWheel::Field, false}, {"Sb", RowB, TWheel::Field, false},
    {"funcB", RowB, TWheel::Field, false},    {"funcC", RowC, TWheel::Field, false},
    {"Sc", RowC, TWheel::Field, false},       {"funcD", RowD, TWheel::Field, false},
    {"funcE", RowE, TWheel::Field, false},    {"FuncF", RowF, TWheel::Field, false},
    {"Layout86", RowA, TWheel::Hours, false}, {"Layout85", RowA, TWheel::Minutes, false},
    {"Layout87", RowB, TWheel::Hours, false}, {"Layout88", RowB, TWheel::Minutes, false},
};
// Every value field of the wheel table, and the two time-of-day fields, whose wheel lands on
// the hour and minute zones laid over them.
constexpr TTypedField TypedTable[] = {
    {"tmpEA", RowA, false}, {"VPar", RowA, false},      {"delayLR", RowA, false},
    {"Sa", RowA, false},    {"funcA", RowA, false},     {"c14", RowA, false},
    {"rtc", RowA, true},    {"vdelayPar", RowB, false}, {"transfer", RowB, false},
    {"Sb", RowB, false},    {"funcB", RowB, false},     {"funcC", RowC, false},
    {"Sc", RowC, false},    {"funcD", RowD, false},     {"funcE", RowE, false},
    {"FuncF", RowF, false}, {"hinicio", RowA, false},   {"Hfim", RowB, false},
};
}  // namespace

// The spans returned here and below look at constant tables with static storage, so they stay
// valid for the whole run.
std::span<const TTypedField> TypedFields() {
  return TypedTable;
}

std::span<const TTrackControl> TrackControls() {
  return Tracks;
}

std::span<const TWheelControl> WheelControls() {
  return Wheels;
}

void Wheel(TValueRows& Rows, const TWheelControl& C, int Delta) {
  switch (C.Kind) {
    case TWheel::Field:
      if (C.SingleValue) {
        Rows.rtcMouseWheel(Delta);
      } else {
        Rows.FieldWheel(C.Row, Delta);
      }
      break;
    case TWheel::Hours:
      // The word counts minutes, so an hour is a step of 60.
      Rows.TimeWheel(C.Row, Delta, 60);
      break;
    case TWheel::Minutes:
      Rows.TimeWheel(C.Row, Delta, 1);
      break;
  }
}

// Over a track a single notch is enough, unlike the overload above, whose handlers wait for two.
void Wheel(TValueRows& Rows, const TTrackControl& C, int Delta) {
  if (C.SingleValue) {
    Rows.Rectangle24MouseWheel(Delta);
  } else {
    Rows.TrackWheel(C.Row, Delta);
  }
}

void Click(TValueRows& Rows, const TTrackControl& C, float TrackWidth) {
  if (C.SingleValue) {
    Rows.Rectangle24Click(TrackWidth);
  } else {
    Rows.TrackClick(C.Row, TrackWidth);
  }
}

}  // namespace editor
