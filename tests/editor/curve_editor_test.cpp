// The sensor curve editor: the binding geometry, the read-out, the mouse and the wheel, the
// monotonic correction, the two-click interpolation, "Novo Sensor", sensor files, and the
// transmission of a curve to the controller with its read-back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "editor/formatters.h"
#include "params_fixture.h"

using namespace paramstest;
using editor::CurvePosition;
using editor::CurveWord;
using editor::TCurveEditor;

namespace {

using TCurve = std::array<std::uint16_t, 25>;

// Word K is First + Step * K, so a Step of 0 gives a flat curve and a negative one a falling
// curve. Keep the last word, First + 24 * Step, within 0 to 65535, because the cast would wrap it.
TCurve Linear(int First, int Step) {
  TCurve C{};
  for (int K = 0; K < 25; ++K) C[K] = static_cast<std::uint16_t>(First + Step * K);
  return C;
}

// Drives the editor through the same handlers the window calls. Open loads a curve through the
// image, the mouse helper changes it, and Words and OnGraph look at the result.
class CurveEditor : public ParamsFixture {
 protected:
  TCurveEditor& E() { return Form->Curve; }
  // Input 1 as the custom sensor of the quantity, with the curve in the image, and the
  // editor opened on it as "Editar Curva" does.
  void Open(std::uint16_t Quantity, const TCurve& Words) {
    // Quantities 2, 4 and 6 have their curves at words 0, 25 and 50 of the image. The image and
    // the type must be filled in before the page and the editor are opened, since opening reads
    // them.
    const int First = Quantity == 2 ? 0 : Quantity == 4 ? 25 : 50;
    std::copy(Words.begin(), Words.end(), Form->Image.anCurve.begin() + First);
    Form->Image.Parametro[91] = Quantity;
    Form->AnalogInputs.TreeAnClick(1);
    E().SpeedButton4Click();
  }
  // Reads the words from the editor's points and not from the image, so changes not yet sent are
  // included.
  TCurve Words() {
    TCurve W{};
    for (int K = 0; K < 25; ++K) W[K] = E().Word(K);
    return W;
  }
  // A drag of point k to the position Y, grabbed Grab pixels below the circle's top.
  void Drag(int k, float Y, float Grab = 4) {
    // The pointer is placed at Y + Grab because the editor subtracts the grab distance taken at
    // the press, which leaves the circle's top at Y.
    E().CircleMouseDown(k, Grab);
    E().barMouseMove(k, 3, Y + Grab);
    E().CircleMouseUp(k);
  }
  bool OnGraph() {
    for (int K = 0; K < 25; ++K) {
      // Written as a negated range so that a NaN position fails too, as it compares false with
      // both limits.
      if (!(E().Y(K) >= 0 && E().Y(K) <= 250)) return false;
      // The circle in the window model must sit exactly where the editor holds the point,
      // otherwise the drawing and the data have parted.
      if (Form->Model[TCurveEditor::CircleName(K)].Y != E().Y(K)) return false;
    }
    return true;
  }
};

}  // namespace

// The graph is 250 pixels high for 9000 units, so a pixel is worth 36 and the top is the highest
// word. At 0.125 the offset from the top is 4.5, which rounds to 4 and gives 8996.
TEST(CurveGeometry, WordsComeFromPositionsWithTiesToEven) {
  struct {
    float Y;
    std::uint16_t Word;
  } const Cases[] = {
      {0, 9000},        {250, 0},
      {125, 4500},      {0.125f, 8996},  // 4.5 goes to 4, not 5
      {0.375f, 8986},                    // 13.5 goes to 14
      {125.125f, 4496}, {125.375f, 4486},
      {-3, 9000},       {1e9f, 0},  // off the graph counts as its edge
  };
  for (const auto& C : Cases) EXPECT_EQ(CurveWord(C.Y), C.Word) << C.Y;
  // Every word the controller can take comes back from its position unchanged.
  for (int V = 0; V <= 9000; ++V) {
    // This round trip lets a curve be opened and sent without its untouched words drifting.
    ASSERT_EQ(CurveWord(CurvePosition(static_cast<std::uint16_t>(V))), V) << V;
  }
  EXPECT_EQ(CurvePosition(4500), 125.0f);
  EXPECT_LT(CurvePosition(9001), 0.0f) << "above 9000 lies above the graph";
}

// Points are 5 abscissa units apart, so point 5 is named 25 and point 24 is named 120. A missing
// number, a number past 120, trailing characters or the bar prefix all give -1.
TEST(CurveGeometry, APointIsNamedByItsAbscissa) {
  const std::pair<const char*, int> Cases[] = {
      {"Circle0", 0}, {"Circle25", 5},   {"Circle120", 24}, {"Image_60", 12},
      {"Circle", -1}, {"Circle125", -1}, {"bar25", -1},     {"Circle2x", -1},
  };
  for (auto [Name, Point] : Cases) EXPECT_EQ(TCurveEditor::PointOf(Name), Point) << Name;
  EXPECT_EQ(TCurveEditor::CircleName(24), "Circle120");
  EXPECT_EQ(TCurveEditor::ImageName(5), "Image_25");
  EXPECT_EQ(TCurveEditor::BarName(1), "bar5");
}

// Words are tenths of an ohm, so 4500 reads 450,0Ω. Point 5 reads as 25°C or 25% but as 2,5 Bar,
// because pressure advances by half a bar per point.
TEST_F(CurveEditor, ReadOutSpeaksTheQuantitysAbscissa) {
  struct {
    std::uint16_t Quantity;
    int Point;
    std::uint16_t R;
    const char* Text;
  } const Cases[] = {
      // The window's decimal comma, in the resistance and in the pressure alike.
      {4, 5, 4500, "450,0Ω = 2,5 Bar"}, {2, 5, 4500, "450,0Ω = 25°C"},
      {6, 24, 9000, "900,0Ω = 120%"},   {2, 3, 1938, "193,8Ω = 15°C"},
      {4, 0, 7, "0,7Ω = 0,0 Bar"},  // the last: what stays when no quantity is chosen
  };
  for (const auto& C : Cases) {
    E().escala(C.Quantity);
    E().showRes(C.Point, C.R);
    EXPECT_EQ(E().ReadOut(), C.Text);
  }
  // With quantity 0 the call for point 3 leaves the previous text in place, which is why the last
  // case above matters here.
  E().escala(0);
  E().showRes(3, 1234);
  EXPECT_EQ(E().ReadOut(), "0,7Ω = 0,0 Bar") << "no quantity, no read-out";
}

TEST_F(CurveEditor, NovoSensorGivesAFlatCurveOfTheChosenDirection) {
  Open(4, Linear(1000, 300));
  auto& D = Form->Form2;
  EXPECT_FALSE(D.Model["Button2"].Enabled) << "nothing chosen yet";
  EXPECT_FALSE(D.Model["Label4"].Visible);
  E().SpeedButton2Click();
  EXPECT_TRUE(D.Showing());
  D.Button2Click();  // OK is not offered yet
  EXPECT_TRUE(D.Showing());
  D.Image2Click();
  EXPECT_EQ(D.Model["Label4"].Text, "Diminui a resistência, aumenta a pressão");
  EXPECT_TRUE(D.Model["Label4"].Visible);
  EXPECT_TRUE(D.Model["Sensor"].Checked);
  D.Button2Click();
  EXPECT_FALSE(D.Showing());
  // The rising curve that was opened is gone: accepting the dialog puts all 25 points at
  // mid-height, and the choice survives only as the inversion flag.
  EXPECT_EQ(Words(), Linear(4500, 0));
  EXPECT_TRUE(Form->Model["invertSensor"].Checked);
  EXPECT_FALSE(Form->Model["okSensor"].Visible) << "shown with the first change only";
  E().wheel(7, -1);
  EXPECT_TRUE(Form->Model["okSensor"].Visible);

  // The dialog is the same one next time, as it was left; Cancelar changes nothing.
  E().escala(2);
  E().SpeedButton2Click();
  EXPECT_TRUE(D.Model["Button2"].Enabled);
  EXPECT_EQ(D.Explanation(), "Diminui a resistência, aumenta a pressão");
  D.Image1Click();
  // The phrase now ends in the temperature because escala(2) ran before the dialog was opened
  // again.
  EXPECT_EQ(D.Explanation(), "Aumenta a resistência, aumenta a temperatura");
  const TCurve Before = Words();
  D.Button1Click();
  EXPECT_FALSE(D.Showing());
  EXPECT_EQ(Words(), Before);
  // Image1 was picked before Cancelar, yet the flag keeps the direction accepted earlier, so a
  // choice takes effect on OK and not on the click.
  EXPECT_TRUE(Form->Model["invertSensor"].Checked);
}

TEST_F(CurveEditor, NovoSensorPicturesSlideWithTheMouse) {
  auto& D = Form->Form2;
  // The steps build on one another, so their order matters. The first picture sits at -217 while
  // hovered, returns to 0 while pressed, slides back on release and rests at 0 once the mouse
  // leaves.
  const std::pair<std::function<void()>, double> Steps[] = {
      {[&] { D.ImageMouseEnter("Image1"); }, -217},
      {[&] { D.ImageMouseDown("Image1"); }, 0},
      {[&] { D.ImageMouseUp("Image1"); }, -217},
      {[&] { D.ImageMouseLeave("Image1"); }, 0}};
  for (const auto& [Step, X] : Steps) {
    Step();
    EXPECT_EQ(D.Model["Image1"].X, X);
    EXPECT_EQ(D.Model["Image2"].X, 0);
  }
}

// A notch moves the point 0.025 pixel, worth 0.9 of a unit, and the delta's sign alone sets the
// direction. Forty notches make one pixel and must give 4536. Rounding to a whole word after each
// notch would give 4540, so the position has to keep its fraction.
TEST_F(CurveEditor, WheelMovesOnePointByAFortiethOfAPixelWhateverTheDelta) {
  struct {
    const char* Name;
    std::uint16_t Word;
    std::vector<int> Deltas;
    std::uint16_t After;
    bool Transmit;
  } const Cases[] = {
      {"down", 4500, {-120}, 4499, true},  // 125.025 x 36 = 4500.9
      {"up", 4500, {1}, 4501, true},       // 124.975 x 36 = 4499.1
      {"big delta", 4500, {960}, 4501, true},
      {"hover", 4500, {0}, 4500, false},
      {"top stays", 9000, {1, 1}, 9000, false},
      {"bottom stays", 0, {-1}, 0, false},
      {"forty notches", 4500, std::vector<int>(40, 1), 4536, true},
  };
  for (const auto& C : Cases) {
    // Reopening the editor hides okSensor again, so a case does not inherit the visibility left by
    // the one before.
    Open(2, Linear(C.Word, 0));
    for (int D : C.Deltas) E().ImageMouseWheel(12, D);
    EXPECT_EQ(E().Word(12), C.After) << C.Name;
    EXPECT_EQ(Form->Model["okSensor"].Visible, C.Transmit) << C.Name;
    EXPECT_EQ(E().ReadOut(), editor::tenths(C.After) + "Ω = 60°C") << C.Name;
  }
}

namespace {
struct TMonotonicCase {
  const char* Name;
  TCurve Start;
  std::uint16_t To;  // the word point 10 is dragged to
  // Gives the expected word of a point other than 10 from its starting word and the word point 10
  // really reached.
  std::function<std::uint16_t(int k, std::uint16_t Before, std::uint16_t Moved)> Expected;
};
void PrintTo(const TMonotonicCase& C, std::ostream* Os) {
  *Os << C.Name;
}
class Monotonic : public CurveEditor, public testing::WithParamInterface<TMonotonicCase> {};
}  // namespace

TEST_P(Monotonic, OnePassKeepsTheCurveMonotonicInItsDirection) {
  const auto& C = GetParam();
  Open(2, C.Start);
  Drag(10, CurvePosition(C.To));
  // The expectations use the word reached and not the target, since adding and subtracting the
  // grab in float may shift it by a unit.
  const std::uint16_t Moved = E().Word(10);
  EXPECT_NEAR(Moved, C.To, 1);
  for (int K = 0; K < 25; ++K) {
    EXPECT_EQ(E().Word(K), K == 10 ? Moved : C.Expected(K, C.Start[K], Moved)) << "point " << K;
  }
  EXPECT_TRUE(Form->Model["okSensor"].Visible);
}

// In RaiseDirect point 10 goes from 4000 to 6000. Points 11 to 16, which began at 4300 to 5800,
// are lifted to it, while point 17 at 6100 and the points to the left keep their words. In
// LowerInverse point 10 drops from 5200 to 3000 and takes points 11 to 17 with it, and point 18 at
// 2800 stays.
INSTANTIATE_TEST_SUITE_P(
    Directions, Monotonic,
    testing::Values(
        // Rising resistance: a raised point lifts the points to its right that are below it.
        TMonotonicCase{
            "RaiseDirect", Linear(1000, 300), 6000,
            [](int K, std::uint16_t B, std::uint16_t M) { return K > 10 ? std::max(B, M) : B; }},
        // ... and a lowered point lowers the points to its left that are above it.
        TMonotonicCase{
            "LowerDirect", Linear(1000, 300), 2000,
            [](int K, std::uint16_t B, std::uint16_t M) { return K < 10 ? std::min(B, M) : B; }},
        // Falling resistance: a lowered point lowers the points to its right above it.
        TMonotonicCase{
            "LowerInverse", Linear(8200, -300), 3000,
            [](int K, std::uint16_t B, std::uint16_t M) { return K > 10 ? std::min(B, M) : B; }},
        // ... and a raised point lifts the points to its left below it.
        TMonotonicCase{
            "RaiseInverse", Linear(8200, -300), 7000,
            [](int K, std::uint16_t B, std::uint16_t M) { return K < 10 ? std::max(B, M) : B; }}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(CurveEditor, DragFollowsThePointerLessTheGrabAndStaysOnTheGraph) {
  Open(2, Linear(4500, 0));
  // A flat curve fits either direction, so the test sets the one it relies on. With rising
  // resistance, raising point 3 must lift the points to its right.
  Form->Model["invertSensor"].Checked = false;
  E().CircleMouseDown(3, 5.5f);
  // The pointer at 60.5 less the grab of 5.5 gives 55, and (250 - 55) * 36 is 7020. These values
  // are exact in float, so the position can be compared for equality.
  E().barMouseMove(3, 8, 60.5f);
  EXPECT_EQ(E().Y(3), 55.0f);
  EXPECT_EQ(E().Word(3), 7020);
  EXPECT_EQ(E().ReadOut(), "702,0Ω = 15°C");
  E().barMouseMove(4, 8, 10);  // another column does not have the mouse
  EXPECT_EQ(E().Y(4), E().Y(3)) << "only the monotonic lift moved it";
  // Both moves go well past the graph and must stop at its edges, giving 9000 at the top and 0 at
  // the bottom.
  E().barMouseMove(3, 8, -100);
  EXPECT_EQ(E().Word(3), 9000);
  E().barMouseMove(3, 8, 400);
  EXPECT_EQ(E().Word(3), 0);
  E().CircleMouseUp(3);
  // After the release a move over the same column must be ignored, or the point would follow a
  // pointer that no longer holds it.
  E().barMouseMove(3, 8, 100);
  EXPECT_EQ(E().Word(3), 0) << "released";
  EXPECT_TRUE(OnGraph());
}

TEST_F(CurveEditor, HoverColoursAPointUnlessPicking) {
  Open(2, Linear(1000, 300));
  E().ImageMouseEnter(6);
  EXPECT_EQ(E().Colour(6), TCurveEditor::Hovered);
  EXPECT_EQ(E().ReadOut(), "280,0Ω = 30°C");
  E().ImageMouseLeave(6);
  EXPECT_EQ(E().Colour(6), TCurveEditor::Normal);

  E().CheckBox1Change(true);
  // While picking, a press marks the point as the first end of the line and does not start an
  // ordinary drag.
  E().CircleMouseDown(6, 0);
  E().CircleMouseUp(6);
  EXPECT_EQ(E().Colour(6), TCurveEditor::Picked);
  // Hovering another point still updates the read-out, 1000 + 8 * 300 being 340,0Ω, but must not
  // touch the colours, which now show the pick.
  E().ImageMouseEnter(8);
  E().ImageMouseLeave(8);
  EXPECT_EQ(E().Colour(8), TCurveEditor::Normal);
  EXPECT_EQ(E().Colour(6), TCurveEditor::Picked) << "a pick stays marked while picking";
  EXPECT_EQ(E().ReadOut(), "340,0Ω = 40°C");
  // Unchecking by hand ends the mode and forgets the pick.
  E().CheckBox1Change(false);
  EXPECT_FALSE(E().inter1);
  EXPECT_EQ(E().Colour(6), TCurveEditor::Normal);
}

namespace {
// P1 is picked first and may lie to the right of P2. The two must differ, because the test divides
// by their distance.
struct TLineCase {
  const char* Name;
  int P1;
  std::uint16_t W1;
  int P2;
  std::uint16_t W2;
};
void PrintTo(const TLineCase& C, std::ostream* Os) {
  *Os << C.Name;
}
class Interpolation : public CurveEditor, public testing::WithParamInterface<TLineCase> {};
}  // namespace

TEST_P(Interpolation, TwoPicksPutEveryPointOnTheirLineClampedToTheGraph) {
  const auto& C = GetParam();
  TCurve Start = Linear(4500, 0);
  // The two picked points are placed beforehand and the rest lie flat at 4500, so the other points
  // show whether the line was applied.
  Start[C.P1] = C.W1;
  Start[C.P2] = C.W2;
  Open(2, Start);
  E().CheckBox1Change(true);
  for (int P : {C.P1, C.P2}) {
    E().CircleMouseDown(P, 2);
    E().CircleMouseUp(P);
  }
  const double Slope = (static_cast<double>(C.W2) - C.W1) / (C.P2 - C.P1);
  for (int K = 0; K < 25; ++K) {
    // The line runs on beyond the picks and is clamped at the edges. In MiddleExtendsAndClamps the
    // slope is 500 per point, so it reaches 0 at point 2 and 9000 at point 20, and the points
    // outside these stay at the limits. The tolerance of 1 covers rounding to whole words.
    const double Line = std::clamp(C.W1 + Slope * (K - C.P1), 0.0, 9000.0);
    EXPECT_NEAR(E().Word(K), Line, 1.0) << "point " << K;
  }
  // The picked points themselves get no tolerance, as the line must pass through them unchanged.
  EXPECT_EQ(E().Word(C.P1), C.W1);
  EXPECT_EQ(E().Word(C.P2), C.W2);
  EXPECT_FALSE(Form->Model["CheckBox1"].Checked) << "the second pick ends the mode";
  EXPECT_FALSE(E().inter);
  EXPECT_FALSE(Form->Model["okSensor"].Visible) << "placing the line sends nothing by itself";
  for (int K = 0; K < 25; ++K) ASSERT_EQ(E().Colour(K), TCurveEditor::Normal);
}

INSTANTIATE_TEST_SUITE_P(Lines, Interpolation,
                         testing::Values(TLineCase{"EndToEnd", 0, 1000, 24, 8000},
                                         TLineCase{"Backwards", 24, 8000, 0, 1000},
                                         TLineCase{"MiddleExtendsAndClamps", 10, 4000, 12, 5000},
                                         TLineCase{"FallingMiddle", 13, 2000, 11, 6000}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Two picks on one point define no line, since the slope would divide by zero. The curve must stay
// as it was, and the mode must still end so that the next press is an ordinary one.
TEST_F(CurveEditor, InterpolationOnTheSamePointChangesNothingAndEndsTheMode) {
  const TCurve Start = Linear(500, 350);
  Open(2, Start);
  E().CheckBox1Change(true);
  for (int Press = 0; Press < 2; ++Press) {
    E().CircleMouseDown(9, 1);
    E().CircleMouseUp(9);
  }
  EXPECT_EQ(Words(), Start);
  EXPECT_FALSE(Form->Model["CheckBox1"].Checked);
  EXPECT_FALSE(E().inter);
  EXPECT_FALSE(E().inter1);
}

TEST_F(CurveEditor, ASensorFileSetsTheDirectionFromItsWordsAndStaysOnTheGraph) {
  // Words holds the first word, the second, and the one repeated for points 2 to 24. InvBox is
  // what the file claims and Inverse what the editor must decide. They disagree in each case, so
  // the test fails if the flag in the file is trusted over the words.
  struct {
    const char* Name;
    std::vector<std::uint16_t> Words;
    bool InvBox;
    bool Inverse;
  } const Cases[] = {
      {"falling", {8000, 7000, 100}, false, true},
      {"rising", {100, 200, 8000}, true, false},
      {"above 9000", {65535, 9001, 12000}, false, true},
  };
  for (const auto& C : Cases) {
    std::string Ini = "[ANsenderPar]\r\n";
    for (int K = 0; K < 25; ++K) {
      const std::uint16_t W = K < 2 ? C.Words[K] : C.Words[2];
      Ini += "ANsender" + std::to_string(K) + "=" + std::to_string(W) + "\r\n";
    }
    Ini += std::string("[Inverse]\r\nInvBox=") + (C.InvBox ? "1" : "0") + "\r\n";
    const std::string Path = Folder / (std::string(C.Name) + ".tsr");
    WriteBytes(Path, Ini);
    // The chosen path is queued before the click, which takes it as the answer to its file dialog.
    Platform.Answers.push_back(Path);
    Form->Files.SpeedButton3Click();
    EXPECT_EQ(Form->Model["invertSensor"].Checked, C.Inverse) << C.Name;
    EXPECT_TRUE(Form->Model["okSensor"].Visible) << C.Name;
    EXPECT_TRUE(OnGraph()) << C.Name;
    EXPECT_EQ(E().Word(24), std::min<int>(C.Words[2], 9000)) << C.Name;
  }
  // What is saved is what the editor shows.
  Platform.Answers.push_back(Folder / "saved");
  Form->Files.save_SensorClick();
  const std::string Saved = ReadBytes(Folder / "saved.tsr");
  // The last file loaded had 65535 as its first word and InvBox=0, so 9000 and 1 show that the
  // corrected curve is saved and not the words read.
  EXPECT_NE(Saved.find("ANsender0=9000"), std::string::npos);
  EXPECT_NE(Saved.find("InvBox=1"), std::string::npos);
}

TEST_F(CurveEditor, WordsAboveTheRangeNeverLeaveTheGraphWhateverTheUserDoes) {
  // A fixed seed repeats the same sequence on a given standard library, so the round and step in a
  // failure message can be reproduced.
  std::mt19937 Random(11);
  auto Any = [&](int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(Random); };
  for (int Round = 0; Round < 60; ++Round) {
    TCurve Words{};
    // About half of the words come from the full 16-bit range, which keeps out-of-range values
    // frequent without losing ordinary ones.
    for (auto& W : Words) W = static_cast<std::uint16_t>(Any(0, 1) ? Any(0, 65535) : Any(0, 9000));
    Open(static_cast<std::uint16_t>(2 * Any(1, 3)), Words);
    ASSERT_TRUE(OnGraph());
    for (int Step = 0; Step < 30; ++Step) {
      const int K = Any(0, 24);
      switch (Any(0, 4)) {
        case 0:
          E().wheel(K, Any(-3, 3));
          break;
        case 1:
          Drag(K, static_cast<float>(Any(-400, 700)), static_cast<float>(Any(0, 11)));
          break;
        case 2:
          E().CheckBox1Change(true);
          E().CircleMouseDown(K, 0);
          E().CircleMouseUp(K);
          // The second pick may hit another point while the release still names K, which also
          // exercises a release that does not match its press.
          E().CircleMouseDown(Any(0, 24), 0);
          E().CircleMouseUp(K);
          break;
        case 3:
          E().ImageMouseEnter(K);
          E().ImageMouseLeave(K);
          break;
        default:
          E().fillSensor();
      }
      ASSERT_TRUE(OnGraph()) << "round " << Round << " step " << Step;
    }
    // Checks the words prepared for sending as well as the drawn positions, since a point on the
    // graph must never turn into a word above 9000.
    E().makeSender();
    for (auto W : Form->Image.ANsender) ASSERT_LE(W, 9000);
  }
}

TEST_F(CurveEditor, ThePressureCurveIsWrittenAndReadBack) {
  ASSERT_TRUE(Connect());
  Open(4, Linear(9000, -300));
  Form->Curve.SpeedButton2Click();
  Form->Form2.Image1Click();
  Form->Form2.Button2Click();
  // The new sensor is flat at 4500 and rising, so lifting the last point and lowering the first
  // moves no others. Point 24 ends near 8000 and point 0 at 4497, three notches being 2.7 units,
  // which gives the curve distinct ends to compare.
  Drag(24, CurvePosition(8000));
  for (int N = 0; N < 3; ++N) E().wheel(0, -1);
  const TCurve Sent = Words();
  ASSERT_TRUE(Form->Model["okSensor"].Visible);
  // Taken after connecting and editing so that the list below holds just the traffic caused by
  // sending.
  const auto From = Controller->QueryCount();
  E().okSensorClick();
  ASSERT_TRUE(Settle());
  // One write (16) of 25 words at the pressure base, then one read (3) of the same range. The
  // order matters, as the read is what confirms the write.
  EXPECT_EQ(Describe(QueriesFrom(From)), (std::vector<std::string>{"16 4025 25", "3 4025 25"}));
  for (int K = 0; K < 25; ++K) {
    EXPECT_EQ(Controller->Get(static_cast<std::uint16_t>(4025 + K)), Sent[K]) << K;
    EXPECT_EQ(Form->Image.anCurve[25 + K], Sent[K]) << K;
    EXPECT_EQ(Form->Image.ANsender[K], Sent[K]) << K;
  }
  EXPECT_EQ(Form->Image.anCurve[0], 0) << "the other curves are left alone";
  EXPECT_FALSE(Form->Model["okSensor"].Visible);
  EXPECT_TRUE(Form->ReadCycle.sendingCurve);
  EXPECT_EQ(Form->StatusLine.Text(),
            "Curva enviada ao controlador e lida de volta: igual à enviada");

  // The read-back is what the controller answers, not what was sent, and the line says so.
  Controller->SetReply(4025, std::vector<std::uint16_t>(25, 1234));
  // The successful send hid okSensor, so a new change is made before sending again.
  E().wheel(5, 1);
  E().okSensorClick();
  ASSERT_TRUE(Settle());
  for (int K = 0; K < 25; ++K) EXPECT_EQ(Form->Image.anCurve[25 + K], 1234) << K;
  EXPECT_NE(Form->StatusLine.Text().find("difere da enviada"), std::string::npos)
      << Form->StatusLine.Text();
}

TEST_F(CurveEditor, AFailedCurveWriteLeavesTheCurveReadyToSendAgain) {
  ASSERT_TRUE(Connect());
  Open(6, Linear(200, 100));
  E().wheel(3, 1);
  // Refuses the write at the fuel curve's base once, so a later attempt would go through.
  Controller->Fail(16, 4050, TFakeController::TFault::Exception, 1);
  const auto From = Controller->QueryCount();
  E().okSensorClick();
  ASSERT_TRUE(Settle());
  // No read follows the refused write, since reading back could not confirm anything.
  EXPECT_EQ(Describe(QueriesFrom(From)), (std::vector<std::string>{"16 4050 25"}));
  EXPECT_TRUE(Form->Model["okSensor"].Visible);
  // Point 3 of the third curve is image word 50 + 3. It already holds the edited value although
  // the controller refused it, so the image alone does not show that a curve was accepted.
  EXPECT_EQ(Form->Image.anCurve[53], E().Word(3)) << "the local copy was updated when sent";
  EXPECT_EQ(Form->StatusLine.Text().find("Curva enviada"), std::string::npos)
      << "a refused curve is not told as sent";
}
