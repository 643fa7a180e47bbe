#include "editor/curve_editor.h"

#include <algorithm>
#include <cmath>

#include "editor/formatters.h"
#include "params/register_map.h"

namespace editor {

namespace {

// One quantity's settings.
struct TQuantity {
  std::uint16_t Code;
  const char* Phrase;  // what the "Novo Sensor" dialog says rises
  const char* Title;
  const char* Unit;    // of the read-out and the axis labels
  int AxisStep;        // axis label k shows k x AxisStep
  std::uint16_t Base;  // first register of the curve
};
constexpr TQuantity Quantities[] = {
    {2, "a temperatura", "Sensor de Temperatura", "°C", 10, reg::Curves},
    {4, "a pressão", "Sensor de Pressão", " Bar", 1, reg::Curves + 25},
    {6, "o nível", "Bóia de Combustível", "%", 10, reg::Curves + 50},
};

constexpr const char* ResistanceLabels[] = {"0",   "100", "200", "300", "400",
                                            "500", "600", "700", "800", "900ꭥ"};
constexpr int AxisLabels = 13;  // esc0, Esc1 .. Esc12

std::string AxisLabel(int k) {
  return k == 0 ? "esc0" : "Esc" + std::to_string(k);
}

bool ValidPoint(int k) {
  return k >= 0 && k < TCurveEditor::Points;
}

}  // namespace

std::uint16_t CurveWord(float Y) {
  // The product of a single and 36 is exact in double, so the rounding sees the true value.
  const double Scaled = static_cast<double>(ClampToGraph(Y)) * 36.0;
  return static_cast<std::uint16_t>(CurveMaxWord - static_cast<int>(std::nearbyint(Scaled)));
}

float CurvePosition(std::uint16_t Value) {
  return static_cast<float>(250.0 - static_cast<double>(Value) / 36.0);
}

float ClampToGraph(float Y) {
  // A NaN never comes out of the arithmetic here; were it to, it would stand at the top.
  if (!(Y >= CurveTop)) return CurveTop;
  return std::min(Y, CurveBottom);
}

TCurveEditor::TCurveEditor(app::TFormModel& Model, app::TToolBar& ToolBar,
                           const app::TStartTexts& Texts, params::TParameterImage& Image,
                           TPageArea& PageArea, params::TWriteCycle& WriteCycle,
                           params::TParameterFiles& Files, TForm2& Form2)
    : FModel(Model),
      FToolBar(ToolBar),
      FTexts(Texts),
      FImage(Image),
      FArea(PageArea),
      FWrites(WriteCycle),
      FFiles(Files),
      FForm2(Form2) {
  for (const char* C : {"Tb4", "curva", "nomeSensor", "Label14"}) FModel.Declare(C);
  FModel.Declare("CheckBox1", app::Captioned("Interpolação linear"));
  FModel.Declare("SpeedButton2", app::Captioned("Novo Sensor"));
  FModel.Declare("SpeedButton3", app::Captioned("Meus Sensores"));
  FModel.Declare("save_Sensor", app::Captioned("Salvar Sensor"));
  FModel.Declare("okSensor", app::Captioned("Trasmitir esta curva para o Controlador", false));
  // The direction of a curve is chosen in "Novo Sensor" or comes with a file, never by hand.
  FModel["invertSensor"].Enabled = false;
  for (int k = 0; k < 10; ++k) {
    FModel.Declare("Res" + std::to_string(k), app::Captioned(ResistanceLabels[k]));
  }
  for (int k = 0; k < AxisLabels; ++k) FModel.Declare(AxisLabel(k));
  for (int k = 0; k < Points; ++k) {
    FModel.Declare(BarName(k));
    FModel.Declare(ImageName(k));
    FModel.Declare(CircleName(k)).Fill = Normal;
    Place(k, CurveNeutral);
  }
  FForm2.OnOK = [this](bool Sensor) {
    FModel["invertSensor"].Checked = Sensor;
    initCurva();
  };
}

std::string TCurveEditor::CircleName(int k) {
  return "Circle" + std::to_string(5 * k);
}

std::string TCurveEditor::BarName(int k) {
  return "bar" + std::to_string(5 * k);
}

std::string TCurveEditor::ImageName(int k) {
  return "Image_" + std::to_string(5 * k);
}

int TCurveEditor::PointOf(const std::string& Name) {
  if (Name.size() <= 6 || Name.size() > 9) return -1;
  int x = 0;
  for (std::size_t I = 6; I < Name.size(); ++I) {
    if (Name[I] < '0' || Name[I] > '9') return -1;
    x = 10 * x + (Name[I] - '0');
  }
  return ValidPoint(x / 5) ? x / 5 : -1;
}

std::uint32_t TCurveEditor::Colour(int k) const {
  return FModel[CircleName(k)].Fill;
}

void TCurveEditor::Place(int k, float Y) {
  FY[static_cast<std::size_t>(k)] = Y;
  FModel[CircleName(k)].Y = Y;
}

void TCurveEditor::Paint(int k, std::uint32_t Colour) {
  FModel[CircleName(k)].Fill = Colour;
}

bool TCurveEditor::Inverse() const {
  return FModel["invertSensor"].Checked;
}

void TCurveEditor::ShowTransmit() {
  FModel["okSensor"].Visible = true;
}

void TCurveEditor::escala(std::uint16_t Quantity) {
  sensorAna = Quantity;
  const auto* Q = std::find_if(std::begin(Quantities), std::end(Quantities),
                               [Quantity](const TQuantity& S) { return S.Code == Quantity; });
  if (Q == std::end(Quantities)) return;
  FForm2.passaString(Q->Phrase);
  FFiles.SetSensorQuantity(Quantity);
  FModel["nomeSensor"].Text = Q->Title;
  for (int k = 0; k < AxisLabels; ++k) {
    FModel[AxisLabel(k)].Text = std::to_string(k * Q->AxisStep) + Q->Unit;
  }
  unid = Q->Unit;
  baseControlador = Q->Base;
}

void TCurveEditor::initCurva() {
  for (int k = 0; k < Points; ++k) Place(k, CurveNeutral);
}

void TCurveEditor::clearCircle() {
  for (int k = 0; k < Points; ++k) Paint(k, Normal);
}

void TCurveEditor::showRes(int k, std::uint16_t R) {
  const int x = 5 * k;
  std::string Abscissa;
  if (sensorAna == 4) {
    Abscissa = tenths(static_cast<std::uint32_t>(x));  // tenths of a bar
  } else if (sensorAna == 2 || sensorAna == 6) {
    Abscissa = std::to_string(x);
  } else {
    return;
  }
  FModel["Label14"].Text = tenths(R) + FTexts.ohm + Abscissa + unid;
}

void TCurveEditor::makeSender() {
  for (int k = 0; k < Points; ++k) FImage.ANsender[static_cast<std::size_t>(k)] = Word(k);
}

void TCurveEditor::fillSensor() {
  const auto& S = FImage.ANsender;
  FModel["invertSensor"].Checked = S[Points - 1] < S[0];
  // Words above 9000 (a controller's or a file's) would stand above the graph: they are
  // shown at its top, and go back as 9000 if the curve is sent.
  for (int k = 0; k < Points; ++k) {
    Place(k, ClampToGraph(CurvePosition(S[static_cast<std::size_t>(k)])));
  }
}

void TCurveEditor::sender2Par() {
  const int First = baseControlador - reg::Curves;
  if (First != 0 && First != 25 && First != 50) return;  // no quantity applied yet
  makeSender();
  modbus::TRegValues Curve(FImage.ANsender.begin(), FImage.ANsender.end());
  std::copy(Curve.begin(), Curve.end(), FImage.anCurve.begin() + First);
  FWrites.Write(params::tag::Curve, baseControlador, Curve, baseControlador, reg::CurveWriteCount);
}

void TCurveEditor::wheel(int k, int Delta) {
  if (!ValidPoint(k)) return;
  const float Old = Y(k);
  float New = Old;
  // One event, one step of 0.025 px (about 0.1 ohm), however far the wheel turned.
  if (Delta < 0) New = static_cast<float>(static_cast<double>(New) + 0.025);
  if (Delta > 0) New = static_cast<float>(static_cast<double>(New) - 0.025);
  New = ClampToGraph(New);
  Place(k, New);
  showRes(k, CurveWord(New));
  if (New < Old) {
    ajustarInc();
    ShowTransmit();
  } else if (New > Old) {
    ajustarDec();
    ShowTransmit();
  }
}

void TCurveEditor::MouseMove(int k, float, float PointerY) {
  if (!ValidPoint(k)) return;
  const float Old = Y(k);
  const float Moved = PointerY - Offset.Y;
  Place(k, ClampToGraph(Moved));
  showRes(k, Word(k));
  if (Moved < Old) {
    ajustarInc();
  } else {
    ajustarDec();
  }
}

// A smaller Y is a larger resistance. Each step compares with its neighbour as already
// corrected, so one pass leaves the whole curve monotonic.
void TCurveEditor::ajustarInc() {
  if (!Inverse()) {
    for (int k = 1; k < Points; ++k) {
      if (Y(k) > Y(k - 1)) Place(k, Y(k - 1));
    }
  } else {
    for (int k = Points - 2; k >= 0; --k) {
      if (Y(k) > Y(k + 1)) Place(k, Y(k + 1));
    }
  }
}

void TCurveEditor::ajustarDec() {
  if (!Inverse()) {
    for (int k = Points - 2; k >= 0; --k) {
      if (Y(k) < Y(k + 1)) Place(k, Y(k + 1));
    }
  } else {
    for (int k = 1; k < Points; ++k) {
      if (Y(k) < Y(k - 1)) Place(k, Y(k - 1));
    }
  }
}

void TCurveEditor::interpol(int k) {
  if (!ValidPoint(k)) return;
  Paint(k, Picked);
  if (!inter1) {
    inter1 = true;
    ay = Y(k);
    a1 = static_cast<std::uint16_t>(k);
    return;
  }
  by = Y(k);
  a2 = static_cast<std::uint16_t>(k);
  if (a2 != a1) {
    // The straight line through both picks, laid out from the second pick to both ends and
    // only then clamped, so a steep line still runs straight where it is on the graph.
    const auto Step = static_cast<float>((static_cast<double>(by) - static_cast<double>(ay)) /
                                         (int{a2} - int{a1}));
    std::array<float, Points> P{};
    P[static_cast<std::size_t>(k)] = by;
    for (int j = k; j < Points - 1; ++j) {
      P[j + 1] = static_cast<float>(static_cast<double>(P[j]) + Step);
    }
    for (int j = k; j > 0; --j) {
      P[j - 1] = static_cast<float>(static_cast<double>(P[j]) - Step);
    }
    for (int j = 0; j < Points; ++j) Place(j, ClampToGraph(P[static_cast<std::size_t>(j)]));
  }
  CheckBox1Change(false);
}

void TCurveEditor::ImageMouseEnter(int k) {
  if (!ValidPoint(k)) return;
  if (!inter) Paint(k, Hovered);
  wheel(k, 0);
}

void TCurveEditor::ImageMouseLeave(int) {
  if (!inter) clearCircle();
}

void TCurveEditor::CircleMouseDown(int k, float OffsetY) {
  if (!ValidPoint(k)) return;
  FGrabbed = k;
  pressionado = true;
  if (inter) interpol(k);
  Offset.Y = OffsetY;
}

void TCurveEditor::barMouseMove(int k, float X, float PointerY) {
  // Only the column that has the mouse drags, and only while the button is down.
  if (!pressionado || k != FGrabbed) return;
  MouseMove(k, X, PointerY);
  ShowTransmit();
}

void TCurveEditor::CircleMouseUp(int) {
  pressionado = false;
  FGrabbed = -1;
}

void TCurveEditor::CheckBox1Change(bool Checked) {
  FModel["CheckBox1"].Checked = Checked;
  inter = Checked;
  if (!Checked) {
    clearCircle();
    inter1 = false;
  }
}

void TCurveEditor::SpeedButton2Click() {
  FForm2.ShowModal();
}

void TCurveEditor::SpeedButton4Click() {
  FModel["okSensor"].Visible = false;
  const int First = selectedSensor == 2   ? 0
                    : selectedSensor == 4 ? 25
                    : selectedSensor == 6 ? 50
                                          : -1;
  if (First >= 0) {
    std::copy_n(FImage.anCurve.begin() + First, Points, FImage.ANsender.begin());
  }
  fillSensor();
  FArea.ShowPage("Tb4");
}

}  // namespace editor
