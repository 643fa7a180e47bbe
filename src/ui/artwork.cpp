/*
 * Builds the window's pictures as SVG text and returns them as UTF-8 bytes; the suite icon alone
 * comes from the program's resources. A picture with several frames starts from a template with
 * numbered markers, which QString::arg fills once for each state or model, and the pieces are
 * joined inside one svg element. For a tool button the glyph keeps a colour marker, gets three
 * colours in turn and goes through Frame, which adds the background and the sideways shift. No
 * state is shared, so the calls may come in any order.
 */
#include "ui/artwork.h"

namespace ui {

namespace {

// The glyph of each button, drawn in a 63 x 63 frame around its centre.
QString GlyphPath(TGlyph G) {
  // Each text keeps %1 wherever the state's colour belongs, and one arg call replaces them all;
  // parts in fixed white look the same in the three states.
  switch (G) {
    case TGlyph::Download:  // arrow down onto a tray
      return "<path d='M31.5 10 v24 M21 25 l10.5 10.5 L42 25' fill='none' stroke='%1' "
             "stroke-width='5' "
             "stroke-linecap='round' stroke-linejoin='round'/>"
             "<path d='M14 40 v9 h35 v-9' fill='none' stroke='%1' stroke-width='5' "
             "stroke-linecap='round'/>";
    case TGlyph::Upload:  // arrow up out of a tray
      return "<path d='M31.5 36 v-24 M21 21 l10.5 -10.5 L42 21' fill='none' stroke='%1' "
             "stroke-width='5' "
             "stroke-linecap='round' stroke-linejoin='round'/>"
             "<path d='M14 40 v9 h35 v-9' fill='none' stroke='%1' stroke-width='5' "
             "stroke-linecap='round'/>";
    case TGlyph::Firmware:  // a chip with its legs
      return "<rect x='18' y='18' width='27' height='27' rx='3' fill='%1'/>"
             "<path d='M24 12 v6 M31.5 12 v6 M39 12 v6 M24 45 v6 M31.5 45 v6 M39 45 v6 "
             "M12 24 h6 M12 31.5 h6 M12 39 h6 M45 24 h6 M45 31.5 h6 M45 39 h6' stroke='%1' "
             "stroke-width='3'/>"
             "<circle cx='31.5' cy='31.5' r='5' fill='white'/>";
    case TGlyph::Remote:  // a panel with a screen and keys
      return "<rect x='13' y='11' width='37' height='41' rx='4' fill='none' stroke='%1' "
             "stroke-width='4'/>"
             "<rect x='19' y='17' width='25' height='12' fill='%1'/>"
             "<circle cx='23' cy='38' r='3.5' fill='%1'/><circle cx='31.5' cy='38' r='3.5' "
             "fill='%1'/>"
             "<circle cx='40' cy='38' r='3.5' fill='%1'/><rect x='21' y='44' width='21' height='3' "
             "fill='%1'/>";
    case TGlyph::Open:  // an open folder
      return "<path d='M10 20 h14 l4 5 h23 v24 h-41 z' fill='%1'/>"
             "<path d='M10 49 l7 -17 h38 l-6 17 z' fill='white' opacity='0.45'/>";
    case TGlyph::Save:  // a disk
      return "<path d='M13 12 h31 l7 7 v32 h-38 z' fill='%1'/>"
             "<rect x='20' y='12' width='20' height='13' fill='white'/>"
             "<rect x='19' y='34' width='26' height='17' fill='white' opacity='0.85'/>";
  }
  return {};
}

QString Frame(double X, const QString& Body, const QString& Back) {
  // The first arg call fills %1. The second passes Back and Body together, so %2 and %3 are
  // replaced in one pass and a percent sign inside Body is not taken for a marker.
  return QString(
             "<g transform='translate(%1 0)'><rect x='1' y='1' width='61' height='61' rx='9' "
             "fill='%2'/>%3</g>")
      .arg(X)
      .arg(Back, Body);
}

}  // namespace

QByteArray ToolStripSvg(TGlyph G) {
  const QString Path = GlyphPath(G);
  QString Svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='189' height='63' viewBox='0 0 189 63'>";
  Svg += Frame(0, Path.arg("#b8b8b8"), "#efefef");   // disabled
  Svg += Frame(63, Path.arg("#1565c0"), "#e3eefb");  // enabled
  // The inner shift of 1.5 units adds to the frame's own 126, so the pressed glyph sits slightly
  // right and down while its background stays in place.
  Svg += Frame(126, "<g transform='translate(1.5 1.5)'>" + Path.arg("#0d3c74") + "</g>",
               "#c3d8f2");  // pressed
  Svg += "</svg>";
  return Svg.toUtf8();
}

QByteArray UsbStripSvg() {
  // Each arg call fills the lowest marker left, so the values must come in the order body x,
  // colour, prong x, cable start. With 18 and 42 the prongs begin where the 24-unit body ends.
  const QString Plug =
      "<rect x='%1' y='24' width='24' height='18' rx='3' fill='%2'/>"
      "<rect x='%3' y='27' width='10' height='4' fill='%2'/><rect x='%3' y='35' width='10' "
      "height='4' fill='%2'/>"
      "<path d='M%4 33 h-14' stroke='%2' stroke-width='5' stroke-linecap='round'/>";
  QString Svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='132' height='66' viewBox='0 0 132 66'>";
  // Connected: plug seated in its socket, green.
  Svg += Plug.arg(18).arg("#2e7d32").arg(42).arg(18);
  // The prongs end at 42 + 10 = 52, two units inside the socket, which starts at 50.
  Svg += "<rect x='50' y='20' width='8' height='26' rx='2' fill='#2e7d32'/>";
  // Not connected: plug pulled out, grey, with a gap.
  Svg += Plug.arg(66 + 10).arg("#9e9e9e").arg(66 + 34).arg(66 + 10);
  // The prongs end at 100 + 10 = 110 and this socket starts at 118, which leaves a gap of 8 units.
  Svg += "<rect x='" + QString::number(66 + 52) +
         "' y='20' width='8' height='26' rx='2' fill='#9e9e9e'/>";
  Svg += "</svg>";
  return Svg.toUtf8();
}

QByteArray ModelStripSvg() {
  // Both arrays are read with the same index; the loop bound and the height of 248 = 4 x 62 rely
  // on four entries in each.
  const char* Names[] = {"TorvanC", "TorvanB", "TorvanF", "TorvanD"};
  const char* Colours[] = {"#1565c0", "#00897b", "#6a1b9a", "#ef6c00"};
  QString Svg =
      "<svg xmlns='http://www.w3.org/2000/svg' width='120' height='248' viewBox='0 0 120 248'>";
  for (int I = 0; I < 4; ++I) {
    // For I = 2, Y is 124 and the box runs from 127 to 183, three units clear of its frame at both
    // ends.
    const int Y = I * 62;
    Svg += QString(
               "<rect x='4' y='%1' width='112' height='56' rx='6' fill='#263238'/>"
               "<rect x='12' y='%2' width='60' height='22' fill='%3'/>"
               "<text x='14' y='%4' font-family='sans-serif' font-size='11' fill='white'>%5</text>"
               "<circle cx='86' cy='%6' r='5' fill='#66bb6a'/><circle cx='102' cy='%6' r='5' "
               "fill='#ef5350'/>"
               "<rect x='12' y='%7' width='96' height='8' rx='2' fill='#90a4ae'/>")
               .arg(Y + 3)
               .arg(Y + 9)
               .arg(Colours[I])
               .arg(Y + 24)
               .arg(Names[I])
               .arg(Y + 20)
               .arg(Y + 40);
  }
  Svg += "</svg>";
  return Svg.toUtf8();
}

QByteArray ReadingSvg() {
  // The controller on the left hands its words over a cable to the PC on the right; three
  // words on the way say that the reading is in progress.
  return QByteArray(
      "<svg xmlns='http://www.w3.org/2000/svg' width='360' height='180' viewBox='0 0 360 180'>"
      "<rect x='10' y='40' width='110' height='100' rx='10' fill='#263238'/>"
      "<rect x='24' y='54' width='82' height='34' fill='#1565c0'/>"
      "<circle cx='40' cy='112' r='7' fill='#66bb6a'/><circle cx='65' cy='112' r='7' "
      "fill='#ffca28'/><circle cx='90' cy='112' r='7' fill='#ef5350'/>"
      "<path d='M120 90 C160 90 200 90 240 90' stroke='#90a4ae' stroke-width='4' "
      "fill='none'/>"
      "<rect x='140' y='80' width='18' height='20' rx='3' fill='#1565c0'/>"
      "<rect x='171' y='80' width='18' height='20' rx='3' fill='#1565c0' opacity='0.7'/>"
      "<rect x='202' y='80' width='18' height='20' rx='3' fill='#1565c0' opacity='0.4'/>"
      "<rect x='240' y='46' width='110' height='76' rx='6' fill='#37474f'/>"
      "<rect x='248' y='54' width='94' height='60' fill='#e3eefb'/>"
      "<path d='M262 68 h66 M262 80 h52 M262 92 h60 M262 104 h40' stroke='#1565c0' "
      "stroke-width='4' stroke-linecap='round'/>"
      "<rect x='280' y='122' width='30' height='10' fill='#37474f'/>"
      "<rect x='262' y='132' width='66' height='8' rx='3' fill='#37474f'/>"
      "</svg>");
}

QIcon SuiteIcon() {
  // The ":/" prefix reads from Qt's resource system, so the picture must be built into the program
  // under exactly this name.
  return QIcon(":/icons/br.com.torvan.TorvanSuite.svg");
}

}  // namespace ui
