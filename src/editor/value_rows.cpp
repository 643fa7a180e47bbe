#include "editor/value_rows.h"

#include <cmath>

#include "editor/formatters.h"

namespace editor {

namespace {
constexpr const char* NoteSuffix = "Aviso";
}  // namespace

const char* const TValueRows::UnknownLimitsNote =
    "Limites desconhecidos: abra um arquivo de parâmetros deste controlador para editar este "
    "valor.";

TValueRows::TValueRows(app::TFormModel& Model, params::TParameterImage& Image)
    : FModel(Model), FImage(Image) {
  for (const TWheelControl& C : WheelControls()) {
    if (C.Kind == TWheel::Field)
      FModel.Declare(NoteOf(C.Name), app::Captioned(UnknownLimitsNote, false));
  }
}

std::string TValueRows::NoteOf(const std::string& Field) {
  return Field + NoteSuffix;
}

void TValueRows::Bind(TRow Row, std::int32_t Word, const std::string& Bar, const std::string& Field,
                      std::uint8_t Kind, std::int32_t Mult, const std::string& Unit) {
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

float TValueRows::filRec(std::int32_t i) const {
  const std::int32_t Value = FImage.Parametro[i], Lo = FImage.minVal[i], Hi = FImage.maxVal[i];
  if (Hi == Lo) return Value >= Lo ? FullWidth : 0.0f;
  return FullWidth * static_cast<float>(Value - Lo) / static_cast<float>(Hi - Lo);
}

TValueRows::TTarget TValueRows::Target(TRow Row) const {
  const TValueRow& R = FRows[Row];
  return {R.base, R.Onrec, R.txt, R.mult, R.unidade, R.tip};
}

TValueRows::TTarget TValueRows::SingleValue() const {
  static const std::string Bar = "On1A", Field = "rtc";
  return {Base, Bar, Field, FRows[RowA].mult, FRows[RowA].unidade, tipScaled};
}

std::int32_t TValueRows::Window(std::int32_t i) {
  window = std::int32_t{FImage.maxVal[i]} - std::int32_t{FImage.minVal[i]};
  return window;
}

void TValueRows::Refresh(const TTarget& T, float Width) {
  FModel[T.Bar].Width = Width;
  std::string Text;
  switch (T.tip) {
    case tipMinSec:
      Text = mmss(FImage.Parametro[T.i]);
      break;
    case tipTenths:
      Text = float1(FImage.Parametro[T.i]) + T.unidade;
      break;
    default: {
      // The value is read back from the bar, so the text says what the bar shows; with no
      // room between the limits the bar says nothing and the word speaks for itself.
      const float Shown = window == 0
                              ? static_cast<float>(FImage.Parametro[T.i])
                              : Width / FullWidth * static_cast<float>(window) + FImage.minVal[T.i];
      const auto Value = static_cast<long>(std::nearbyint(Shown * static_cast<float>(T.mult)));
      Text = std::to_string(Value) + T.unidade;
    }
  }
  FModel[T.Field].Text = Text;
}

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
    if (--whil <= -2) {
      whil = 0;
      V = static_cast<std::uint16_t>(V - S);
      if (V > Hi) V = Step == 1 ? Hi : static_cast<std::uint16_t>(V + Hi + 1);
    }
  } else if (Delta > 0) {
    if (++whil >= 2) {
      whil = 0;
      V = static_cast<std::uint16_t>(V + S);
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
}  // namespace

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
      Rows.TimeWheel(C.Row, Delta, 60);
      break;
    case TWheel::Minutes:
      Rows.TimeWheel(C.Row, Delta, 1);
      break;
  }
}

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
