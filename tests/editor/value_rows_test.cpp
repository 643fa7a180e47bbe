// The value rows: bar and text of a word, the wheel over tracks, value fields and time zones,
// and the click on a track. Rows A..F are bound to words 1..6 of an image of their own.
#include "editor/value_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

using namespace editor;

namespace {

constexpr const char* Letters = "ABCDEF";

class ValueRows : public testing::Test {
 protected:
  ValueRows() {
    for (int R = 0; R < RowCount; ++R) {
      Model.Declare(Bar(static_cast<TRow>(R)));
      Model.Declare(Field(static_cast<TRow>(R)));
    }
    Model.Declare("On1A");
    Model.Declare("rtc");
  }

  static std::string Bar(TRow R) { return std::string("bar") + Letters[R]; }
  static std::string Field(TRow R) { return std::string("txt") + Letters[R]; }
  static int WordOf(TRow R) { return R + 1; }

  // Sets the word of row R and its limits, and binds the row to it.
  void Put(TRow R, std::uint16_t Value, std::uint16_t Lo, std::uint16_t Hi,
           std::uint8_t Kind = tipScaled, std::int32_t Mult = 1, const std::string& Unit = {}) {
    const int W = WordOf(R);
    Image.Parametro[W] = Value;
    Image.minVal[W] = Lo;
    Image.maxVal[W] = Hi;
    Rows.Bind(R, W, Bar(R), Field(R), Kind, Mult, Unit);
  }
  std::uint16_t Value(TRow R) const { return Image.Parametro[WordOf(R)]; }

  // "A+A+B-": one wheel notch per letter and sign over the value field of that row.
  void FieldNotches(const std::string& Notches) {
    for (std::size_t N = 0; N + 1 < Notches.size(); N += 2) {
      const auto R = static_cast<TRow>(std::string(Letters).find(Notches[N]));
      Rows.FieldWheel(R, Notches[N + 1] == '+' ? 120 : -120);
    }
  }

  app::TFormModel Model;
  params::TParameterImage::THold Hold{};
  params::TParameterImage Image{Hold};
  TValueRows Rows{Model, Image};
};

const TWheelControl& WheelControl(const std::string& Name) {
  for (const auto& C : WheelControls())
    if (Name == C.Name) return C;
  throw std::invalid_argument("no wheel control " + Name);
}

}  // namespace

TEST_F(ValueRows, BarAndTextOfAWord) {
  struct TCase {
    std::uint16_t Value, Lo, Hi;
    std::uint8_t Kind;
    std::int32_t Mult;
    const char* Unit;
    const char* Text;
    float Width;
  };
  const TCase Cases[] = {
      {220, 180, 240, tipScaled, 1, " V", "220 V", 307.0f * 40 / 60},
      {20, 0, 100, tipScaled, 5, " A", "100 A", 307.0f * 20 / 100},
      {630, 550, 700, tipTenths, 1, " Hz", "63,0 Hz", 307.0f * 80 / 150},
      {90, 0, 600, tipMinSec, 1, " s", "01:30", 307.0f * 90 / 600},  // mm:ss carries no unit
      {65535, 0, 65535, tipScaled, 10, "", "655350", 307},
      // Outside the limits the word is shown as it is, the bar past either end.
      {250, 180, 240, tipScaled, 1, " V", "250 V", 307.0f * 70 / 60},
      {170, 180, 240, tipScaled, 1, " V", "170 V", -307.0f * 10 / 60},
      // No room between the limits: full at or above them, empty below.
      {50, 50, 50, tipScaled, 5, "", "250", 307},
      {51, 50, 50, tipScaled, 5, "", "255", 307},
      {49, 50, 50, tipScaled, 5, "", "245", 0},
      {0, 0, 0, tipScaled, 1, " V", "0 V", 307},  // the image before any download
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    Put(RowC, C.Value, C.Lo, C.Hi, C.Kind, C.Mult, C.Unit);
    EXPECT_EQ(Model["txtC"].Text, C.Text);
    EXPECT_NEAR(Model["barC"].Width, C.Width, 1e-3);
    EXPECT_FLOAT_EQ(Rows.filRec(WordOf(RowC)), C.Width);
  }
}

// The scaled text is read back from the bar; whatever the limits, it must say the word.
TEST_F(ValueRows, ScaledTextAlwaysSaysTheWordTimesTheMultiplier) {
  struct TRange {
    std::uint16_t Lo, Hi, Step;
  };
  for (const TRange& G : {TRange{0, 100, 1}, TRange{180, 240, 1}, TRange{1, 1000, 1},
                          TRange{0, 65535, 7}, TRange{40000, 40003, 1}}) {
    for (std::int32_t Mult : {1, 5, 10}) {
      for (std::uint32_t V = G.Lo; V <= G.Hi; V += G.Step) {
        Put(RowA, static_cast<std::uint16_t>(V), G.Lo, G.Hi, tipScaled, Mult);
        ASSERT_EQ(Model["txtA"].Text, std::to_string(V * Mult))
            << V << " in " << G.Lo << ".." << G.Hi << " x" << Mult;
      }
    }
  }
}

TEST_F(ValueRows, TrackWheelStepsOncePerNotchAndStopsAtTheLimits) {
  struct TCase {
    std::uint16_t Value, Lo, Hi;
    const char* Notches;  // '+' up, '-' down, '0' a wheel event without delta
    std::uint16_t Want;
  };
  const TCase Cases[] = {
      {20, 10, 20, "++", 20}, {20, 10, 20, "++-", 19}, {10, 10, 20, "--", 10},
      {10, 10, 20, "-+", 11}, {15, 10, 20, "0", 15},   {15, 10, 20, "+++", 18},
      {25, 10, 20, "+", 25},  {25, 10, 20, "-", 24},   {5, 10, 20, "-", 5},
      {5, 10, 20, "+", 6},    {21, 10, 20, "--", 19},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Value << " " << C.Notches);
    Put(RowB, C.Value, C.Lo, C.Hi);
    for (const char* N = C.Notches; *N; ++N)
      Rows.TrackWheel(RowB, *N == '+' ? 1 : *N == '-' ? -1 : 0);
    EXPECT_EQ(Value(RowB), C.Want);
    EXPECT_EQ(Model["txtB"].Text, std::to_string(C.Want));
    EXPECT_FLOAT_EQ(Model["barB"].Width, Rows.filRec(WordOf(RowB)));
    EXPECT_EQ(Rows.whil, 0) << "tracks leave the field counter alone";
  }
}

// One counter for all value fields: it runs on at a limit and carries into the next field.
TEST_F(ValueRows, FieldWheelStepsEveryTwoNotchesOnASharedCounter) {
  struct TCase {
    std::uint16_t A, B;  // start values, limits 10..20
    const char* Notches;
    std::uint16_t WantA, WantB;
    std::int32_t WantCounter;
  };
  const TCase Cases[] = {
      {15, 15, "A+", 15, 15, 1},
      {15, 15, "A+A+", 16, 15, 0},
      {15, 15, "A+A-", 15, 15, 0},
      {15, 15, "A-A-A-A-", 13, 15, 0},
      {15, 15, "A+B+", 15, 16, 0},  // a count left on A carries into B
      {15, 15, "A-B-", 15, 14, 0},
      // Three notches down at the lower limit: the counter stands at -3 and climbs to +2.
      {10, 15, "A-A-A-A+A+A+A+", 10, 15, 1},
      {10, 15, "A-A-A-A+A+A+A+A+", 11, 15, 0},
      {20, 15, "A+A+A+A-A-A-A-", 20, 15, -1},
      {20, 15, "A+A+A+A-A-A-A-A-", 19, 15, 0},
      // A count run past +2 at a limit steps the next field on its first notch.
      {20, 15, "A+A+A+B+", 20, 16, 0},
      {10, 15, "A-A-A-B-", 10, 14, 0},
      // Outside the limits a word only moves back towards them.
      {25, 15, "A+A+", 25, 15, 2},
      {25, 15, "A+A+A-A-A-A-", 24, 15, 0},
      {5, 15, "A-A-A+A+A+A+", 6, 15, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.A << " " << C.B << " " << C.Notches);
    Rows.whil = 0;
    Put(RowA, C.A, 10, 20);
    Put(RowB, C.B, 10, 20);
    FieldNotches(C.Notches);
    EXPECT_EQ(Value(RowA), C.WantA);
    EXPECT_EQ(Value(RowB), C.WantB);
    EXPECT_EQ(Rows.whil, C.WantCounter);
    EXPECT_EQ(Model["txtA"].Text, std::to_string(C.WantA));
    EXPECT_EQ(Model["txtB"].Text, std::to_string(C.WantB));
  }
}

// Every value field follows the same rule, also past +-2: a counter run up at a limit on
// another row makes the field step on its first notch, up and down.
TEST_F(ValueRows, EveryValueFieldStepsAtOrBeyondTwoNotches) {
  for (const auto& C : WheelControls()) {
    if (C.Kind != TWheel::Field) continue;
    SCOPED_TRACE(C.Name);
    for (int Sign : {+1, -1}) {
      for (int R = 0; R < RowCount; ++R) Put(static_cast<TRow>(R), 15, 10, 20);
      const TRow Other = C.Row == RowA ? RowB : RowA;
      Put(Other, Sign > 0 ? 20 : 10, 10, 20);
      Rows.Base = WordOf(C.Row);  // the single-value field edits the page's base word
      Rows.whil = 0;
      for (int N = 0; N < 3; ++N) Rows.FieldWheel(Other, Sign);
      ASSERT_EQ(Rows.whil, 3 * Sign);
      Wheel(Rows, C, Sign);
      EXPECT_EQ(Value(C.Row), 15 + Sign);
      EXPECT_EQ(Rows.whil, 0);
    }
  }
}

TEST_F(ValueRows, TimeZonesWrapAroundTheClock) {
  struct TCase {
    const char* Zone;
    std::uint16_t Start;
    int Sign;
    const char* WantA;
    const char* WantB;
  };
  // Row A holds the start time (10:00 unless the zone is one of A's), row B the end time.
  const TCase Cases[] = {
      {"Layout85", 0, -1, "23:59", "10:00"},  // minutes of the start time
      {"Layout85", 1439, +1, "00:00", "10:00"},
      {"Layout85", 615, +1, "10:16", "10:00"},
      {"Layout86", 1410, +1, "00:30", "10:00"},  // hours of the start time
      {"Layout86", 10, -1, "23:10", "10:00"},
      {"Layout86", 0, -1, "23:00", "10:00"},
      {"Layout86", 1439, +1, "00:59", "10:00"},
      {"Layout86", 615, -1, "09:15", "10:00"},
      {"Layout88", 0, -1, "10:00", "23:59"},  // minutes of the end time
      {"Layout88", 1439, +1, "10:00", "00:00"},
      {"Layout87", 1410, +1, "10:00", "00:30"},  // hours of the end time
      {"Layout87", 10, -1, "10:00", "23:10"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Zone << " " << C.Start << " " << C.Sign);
    const auto& Zone = WheelControl(C.Zone);
    Put(RowA, Zone.Row == RowA ? C.Start : 600, 0, 1439, tipMinSec);
    Put(RowB, Zone.Row == RowB ? C.Start : 600, 0, 1439, tipMinSec);
    Rows.whil = 0;
    Wheel(Rows, Zone, C.Sign);
    EXPECT_EQ(Value(Zone.Row), C.Start) << "one notch is not yet a step";
    Wheel(Rows, Zone, C.Sign);
    EXPECT_EQ(Model["txtA"].Text, C.WantA);
    EXPECT_EQ(Model["txtB"].Text, C.WantB);
    EXPECT_EQ(Rows.whil, 0);
  }
}

TEST_F(ValueRows, TimeZonesShareTheFieldCounter) {
  Put(RowA, 600, 0, 1439, tipMinSec);
  Put(RowB, 15, 10, 20);
  Rows.FieldWheel(RowB, +1);
  Wheel(Rows, WheelControl("Layout85"), +1);
  EXPECT_EQ(Model["txtA"].Text, "10:01");
  EXPECT_EQ(Value(RowB), 15);
}

TEST_F(ValueRows, ClickSetsTheStepUnderTheMouse) {
  struct TCase {
    std::uint16_t Lo, Hi;
    std::int32_t Mult;
    float MouseX;
    std::uint16_t Want;
    float Width;
    const char* Text;
  };
  const TCase Cases[] = {
      {0, 10, 1, 100, 3, 92.1f, "3"},  // steps of 30.7
      {0, 10, 1, 0, 0, 0, "0"},
      {0, 10, 1, 307, 10, 307, "10"},
      {180, 240, 1, 204.7f, 220, 307.0f * 40 / 60, "220"},
      {2, 40, 5, 150, 21, 307.0f * 19 / 38, "105"},
      {0, 307, 1, 2.5f, 2, 2, "2"},  // halfway between two steps: to the even one
      {0, 307, 1, 3.5f, 4, 4, "4"},
      {50, 50, 5, 10, 50, 307, "250"},  // a single value: any click sets it
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Lo << ".." << C.Hi << " at " << C.MouseX);
    Put(RowD, 0, C.Lo, C.Hi, tipScaled, C.Mult);
    Rows.MouseMove(C.MouseX);
    Rows.TrackClick(RowD, 307);
    EXPECT_EQ(Value(RowD), C.Want);
    EXPECT_NEAR(Model["barD"].Width, C.Width, 1e-3);
    EXPECT_EQ(Model["txtD"].Text, C.Text);
  }
}

// The window wires its widgets from these tables; a control on the wrong row would edit
// another word than the one its page shows.
TEST_F(ValueRows, EachControlReachesTheRowOfItsPage) {
  const std::map<std::string, char> Tracks = {
      {"RectA", 'A'},       {"Rectangle30", 'A'}, {"Rectangle51", 'A'}, {"Rectangle57", 'A'},
      {"Rectangle58", 'A'}, {"Rectangle26", 'A'}, {"Rectangle15", 'A'}, {"Rectangle24", 'S'},
      {"RectB", 'B'},       {"Rectangle60", 'B'}, {"Rectangle78", 'B'}, {"Rectangle64", 'B'},
      {"Rectangle74", 'B'}, {"rectC", 'C'},       {"Rectangle75", 'C'}, {"rectD", 'D'},
      {"rectE", 'E'},       {"RectF", 'F'}};
  const std::map<std::string, char> Fields = {
      {"tmpEA", 'A'}, {"VPar", 'A'},     {"delayLR", 'A'},   {"Sa", 'A'},       {"funcA", 'A'},
      {"c14", 'A'},   {"rtc", 'S'},      {"vdelayPar", 'B'}, {"transfer", 'B'}, {"Sb", 'B'},
      {"funcB", 'B'}, {"funcC", 'C'},    {"Sc", 'C'},        {"funcD", 'D'},    {"funcE", 'E'},
      {"FuncF", 'F'}, {"Layout86", 'A'}, {"Layout85", 'A'},  {"Layout87", 'B'}, {"Layout88", 'B'}};
  // Which word moved: a letter for a row, 'S' for the single-value page's base word 9.
  auto Moved = [&](auto&& Turn) {
    for (int R = 0; R < RowCount; ++R) Put(static_cast<TRow>(R), 15, 10, 20);
    Image.Parametro[9] = 15;
    Image.minVal[9] = 10;
    Image.maxVal[9] = 20;
    Rows.Base = 9;
    Rows.whil = 0;
    Turn();
    std::string Changed;
    for (int R = 0; R < RowCount; ++R)
      if (Value(static_cast<TRow>(R)) != 15) Changed += Letters[R];
    if (Image.Parametro[9] != 15) Changed += 'S';
    return Changed;
  };

  std::map<std::string, char> GotTracks, GotFields;
  for (const auto& C : TrackControls()) {
    const std::string ByWheel = Moved([&] { Wheel(Rows, C, +1); });
    const std::string ByClick = Moved([&] {
      Rows.MouseMove(0);
      Click(Rows, C, 307);
    });
    EXPECT_EQ(ByWheel, ByClick) << C.Name;
    GotTracks[C.Name] = ByWheel.size() == 1 ? ByWheel[0] : '?';
  }
  for (const auto& C : WheelControls()) {
    const std::string Changed = Moved([&] {
      Wheel(Rows, C, +1);
      Wheel(Rows, C, +1);
    });
    GotFields[C.Name] = Changed.size() == 1 ? Changed[0] : '?';
  }
  EXPECT_EQ(GotTracks, Tracks);
  EXPECT_EQ(GotFields, Fields);
}

namespace {
const TTypedField& TypedField(const std::string& Name) {
  for (const auto& F : TypedFields())
    if (Name == F.Name) return F;
  throw std::invalid_argument("no typed field " + Name);
}
}  // namespace

// A typed value within the limits becomes the word; any other changes nothing, leaves the
// text red in the field and has the row's note say the limits, until Escape, a step or the
// mouse shows the word again.
TEST_F(ValueRows, ATypedValueLandsWithinTheLimitsOrIsRefusedWithThem) {
  Model.Declare("on5A");
  Model.Declare("VPar");
  const auto& VPar = TypedField("VPar");
  const std::string Note = TValueRows::NoteOf("VPar");
  auto Bind = [&](std::uint8_t Kind, std::int32_t Mult, const char* Unit) {
    Image.Parametro[1] = 44;
    Image.minVal[1] = 36;
    Image.maxVal[1] = 48;
    Rows.Bind(RowA, 1, "on5A", "VPar", Kind, Mult, Unit);
  };
  struct TCase {
    std::uint8_t Kind;
    std::int32_t Mult;
    const char* Unit;
    const char* Typed;
    std::uint16_t Word;      // 44 unchanged
    const char* Shown;       // the field's text afterwards
    const char* NoteStarts;  // "" when the note stays hidden
  };
  const TCase Cases[] = {
      {tipScaled, 5, " V", "200", 40, "200 V", ""},
      {tipScaled, 5, " V", "240 V", 48, "240 V", ""},
      {tipScaled, 5, " V", "245", 44, "245", "Fora dos limites: o valor vai de 180 a 240 V."},
      {tipScaled, 5, " V", "-5", 44, "-5", "Fora dos limites"},
      {tipScaled, 5, " V", "202", 44, "202", "Valor não aceito: digite um múltiplo de 5 de 180"},
      {tipScaled, 5, " V", "duzentos", 44, "duzentos", "Valor não reconhecido: digite um número"},
      {tipScaled, 5, " V", "", 44, "", "Valor não reconhecido"},
      {tipMinSec, 1, "", "00:40", 40, "00:40", ""},
      {tipMinSec, 1, "", "00:49", 44, "00:49", "Fora dos limites: o valor vai de 00:36 a 00:48."},
      {tipMinSec, 1, "", "00:60", 44, "00:60", "Valor não reconhecido: digite mm:ss de 00:36"},
      {tipTenths, 1, " Hz", "4,1", 41, "4,1 Hz", ""},
      {tipTenths, 1, " Hz", "4.8", 48, "4,8 Hz", ""},
      {tipTenths, 1, " Hz", "3,5", 44, "3,5", "Fora dos limites: o valor vai de 3,6 a 4,8 Hz."},
  };
  for (const TCase& C : Cases) {
    Bind(C.Kind, C.Mult, C.Unit);
    Rows.Type(VPar, C.Typed);
    EXPECT_EQ(Image.Parametro[1], C.Word) << C.Typed;
    EXPECT_EQ(Model["VPar"].Text, C.Shown) << C.Typed;
    const bool Refused = *C.NoteStarts != 0;
    EXPECT_EQ(Model["VPar"].TextColor, Refused ? TValueRows::RefusedColor : 0u) << C.Typed;
    EXPECT_EQ(Model[Note].Visible, Refused) << C.Typed;
    if (Refused) {
      EXPECT_EQ(Model[Note].Text.rfind(C.NoteStarts, 0), 0u) << Model[Note].Text;
    }
  }

  // Escape, a step or the mouse: the word shown again, in its own colour, the note gone.
  const std::function<void()> Back[] = {
      [&] { Rows.Restore(VPar); },
      [&] { Rows.Step(VPar, 0); },
      [&] { Rows.TrackWheel(RowA, 0); },
  };
  for (const auto& B : Back) {
    Bind(tipScaled, 5, " V");
    Rows.Type(VPar, "999");
    B();
    EXPECT_EQ(Model["VPar"].Text, "220 V");
    EXPECT_EQ(Model["VPar"].TextColor, 0u);
    EXPECT_FALSE(Model[Note].Visible);
  }
}

TEST_F(ValueRows, KeysStepWithinTheLimitsAndLeaveUnknownLimitsAlone) {
  Model.Declare("on5A");
  Model.Declare("VPar");
  const auto& VPar = TypedField("VPar");
  Image.Parametro[1] = 44;
  Image.minVal[1] = 36;
  Image.maxVal[1] = 48;
  Rows.Bind(RowA, 1, "on5A", "VPar", tipScaled);
  const std::pair<int, std::uint16_t> Steps[] = {{1, 45}, {-1, 44}, {10, 48}, {-10, 38}, {-10, 36}};
  for (const auto& [N, Word] : Steps) {
    Rows.Step(VPar, N);
    EXPECT_EQ(Image.Parametro[1], Word) << N;
  }
  EXPECT_EQ(Model["VPar"].Text, "36");

  // A row whose limits are unknown takes nothing typed and no step.
  Image.minVal[1] = Image.maxVal[1] = 0;
  Rows.Bind(RowA, 1, "on5A", "VPar", tipScaled);
  EXPECT_FALSE(Rows.Typeable(VPar));
  Rows.Type(VPar, "0");
  Rows.Step(VPar, 1);
  EXPECT_EQ(Image.Parametro[1], 36);
  EXPECT_EQ(Model[TValueRows::NoteOf("VPar")].Text, TValueRows::UnknownLimitsNote);
  // A field its row no longer shows (another page bound the row) reaches nothing.
  EXPECT_FALSE(Rows.Typeable(TypedField("tmpEA")));
  Rows.Type(TypedField("tmpEA"), "40");
  EXPECT_EQ(Image.Parametro[1], 36);
}

// Every value field that the wheel reaches also takes the keyboard, on the same row.
TEST(TypedFields, CoverEveryValueFieldOfTheWheelTable) {
  for (const auto& C : WheelControls()) {
    if (C.Kind != TWheel::Field) continue;
    const auto& F = TypedField(C.Name);
    EXPECT_EQ(F.Row, C.Row) << C.Name;
    EXPECT_EQ(F.SingleValue, C.SingleValue) << C.Name;
  }
}
