#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "app/form_model.h"
#include "app/start_texts.h"
#include "app/tool_bar.h"
#include "editor/page_area.h"
#include "editor/sensor_dialog.h"
#include "params/parameter_files.h"
#include "params/parameter_image.h"
#include "params/sensor_curve_check.h"
#include "params/write_cycle.h"

namespace editor {

// The geometry that fixes a curve's words: 250 px span 900.0 ohm, 36 tenths of an ohm per
// pixel, the top (Y = 0) is 900.0 ohm. Positions are single floats, as the words that come out
// of them must be the same on every machine.
inline constexpr float CurveTop = 0, CurveBottom = 250, CurveNeutral = 125;
inline constexpr std::uint16_t CurveMaxWord = params::SensorCurveTop;
// 9000 - N(Y x 36), N the nearest integer with a half going to the even one. A position off
// the graph counts as its nearest edge.
std::uint16_t CurveWord(float Y);
// 250 - Value / 36; a word above 9000 lies above the graph, so the caller clamps.
float CurvePosition(std::uint16_t Value);
float ClampToGraph(float Y);

// The curve editor: 25 points at x = 0, 5, .. 120 of the quantity, each a circle Circle<5k>
// (11 x 11 px) in its column bar<5k> (20 px wide) over its strip Image_<5k> (20 x 265 px). A
// point's position Y is the top of its circle in the column, 0..250. The window draws the
// points from Y() and Colour(), the read-out from Label14, and hands the mouse to the handlers
// below with coordinates in the column (Y down from the column's top).
//
// The editor edits positions only; the words are made from them when the curve is sent or
// saved (makeSender), and the positions from the words when a curve is opened (fillSensor).
class TCurveEditor {
 public:
  static constexpr int Points = params::TParameterImage::CurvePoints;
  static constexpr std::uint32_t Normal = 0xFFFFED01;
  static constexpr std::uint32_t Hovered = 0xFFFD5872;
  static constexpr std::uint32_t Picked = 0xFFBE1DD0;

  TCurveEditor(app::TFormModel& Model, app::TToolBar& ToolBar, const app::TStartTexts& Texts,
               params::TParameterImage& Image, TPageArea& PageArea, params::TWriteCycle& WriteCycle,
               params::TParameterFiles& Files, TForm2& Form2);

  // The controls of point k, and the point of a control by its name: the digits after the
  // sixth character give x, and the point is x div 5 ("Circle120" is point 24). A name that
  // names no point gives -1.
  static std::string CircleName(int k);
  static std::string BarName(int k);
  static std::string ImageName(int k);
  static int PointOf(const std::string& Name);

  // What the window draws.
  float Y(int k) const { return FY[static_cast<std::size_t>(k)]; }
  std::uint32_t Colour(int k) const;
  std::uint16_t Word(int k) const { return CurveWord(Y(k)); }
  const std::string& ReadOut() const { return FModel["Label14"].Text; }

  // The quantity shown: 2 temperature, 4 pressure, 6 fuel level. Other codes are only kept.
  void escala(std::uint16_t Quantity);
  void initCurva();
  void clearCircle();
  void showRes(int k, std::uint16_t R);
  void makeSender();
  void fillSensor();
  void sender2Par();
  void wheel(int k, int Delta);
  void MouseMove(int k, float X, float Y);
  void ajustarInc();
  void ajustarDec();
  void interpol(int k);

  // Window events.
  void ImageMouseEnter(int k);  // the strip Image_<5k> or the circle itself
  void ImageMouseLeave(int k);
  void ImageMouseWheel(int k, int Delta) { wheel(k, Delta); }
  // OffsetY: the pointer's Y within the circle. The column then has the mouse until it is
  // released; barMouseMove gets the pointer's Y within the column.
  void CircleMouseDown(int k, float OffsetY);
  void barMouseMove(int k, float X, float Y);
  void CircleMouseUp(int k);
  void CheckBox1Change(bool Checked);  // "Interpolação linear"
  void SpeedButton2Click();            // "Novo Sensor"
  void SpeedButton4Click();            // "Editar Curva"
  void okSensorClick() { sender2Par(); }

  // Editor state.
  std::uint16_t selectedSensor = 0;
  std::uint16_t sensorAna = 0;
  std::uint16_t baseControlador = 0;
  std::string unid;
  bool inter = false, inter1 = false;
  std::uint16_t a1 = 0, a2 = 0;
  float ay = 0, by = 0;
  bool pressionado = false;
  struct {
    float X = 0, Y = 0;
  } Offset;

 private:
  void Place(int k, float Y);
  void Paint(int k, std::uint32_t Colour);
  bool Inverse() const;
  void ShowTransmit();

  app::TFormModel& FModel;
  app::TToolBar& FToolBar;
  const app::TStartTexts& FTexts;
  params::TParameterImage& FImage;
  TPageArea& FArea;
  params::TWriteCycle& FWrites;
  params::TParameterFiles& FFiles;
  TForm2& FForm2;
  std::array<float, Points> FY{};
  int FGrabbed = -1;  // the column that has the mouse
};

}  // namespace editor
