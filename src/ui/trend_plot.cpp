/*
 * Plots the samples of a trend as stacked strips of lines and redraws by polling: a half-second
 * timer compares the trend's change number with the one last painted. A fixed table gives each
 * strip its title, getters and colours. For each strip paintEvent goes through the samples first
 * to find the lowest and highest reading, then again to turn them into paths. The trend is held by
 * reference and must outlive the widget.
 */
#include "ui/trend_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimerEvent>
#include <algorithm>
#include <functional>

#include "editor/formatters.h"

namespace ui {

namespace {

using TValue = std::function<monitor::TTrend::TValue(const monitor::TTrend::TSample&)>;
// Value picks one reading out of a sample; the result tests false where the sample has none.
struct TLine {
  TValue Value;
  QColor Colour;
};
struct TStrip {
  const char* Title;
  std::vector<TLine> Lines;
};

const QColor Mains(0x1f, 0x6f, 0xb5), Generator(0x2e, 0x8b, 0x57), Load(0xd9, 0x7b, 0x00);

const std::vector<TStrip>& Strips() {
  using S = monitor::TTrend::TSample;
  // Built on the first call and then shared. The order here is the order on screen, top to bottom.
  static const std::vector<TStrip> All = {
      {"Tensão (V)",
       {{[](const S& X) { return X.MainsVolts; }, Mains},
        {[](const S& X) { return X.GeneratorVolts; }, Generator}}},
      {"Frequência (Hz)",
       {{[](const S& X) { return X.MainsHertz; }, Mains},
        {[](const S& X) { return X.GeneratorHertz; }, Generator}}},
      {"Corrente (A)", {{[](const S& X) { return X.LoadAmps; }, Load}}},
  };
  return All;
}

}  // namespace

TTrendPlot::TTrendPlot(const monitor::TTrend& Trend, QWidget* Parent)
    : QWidget(Parent), FTrend(Trend) {
  setObjectName("trendPlot");
  setMinimumSize(300, 60);
  startTimer(500);
}

void TTrendPlot::timerEvent(QTimerEvent*) {
  if (FTrend.Changes() != FDrawn) update();
}

void TTrendPlot::paintEvent(QPaintEvent*) {
  // Noted on every paint, including one caused by resizing, so the timer does not ask for another
  // with the same samples.
  FDrawn = FTrend.Changes();
  QPainter P(this);
  P.setRenderHint(QPainter::Antialiasing);
  P.fillRect(rect(), Qt::white);
  P.setPen(QColor(0xd0, 0xd7, 0xde));
  P.drawRect(rect().adjusted(0, 0, -1, -1));
  const auto& Samples = FTrend.Samples();
  const auto& All = Strips();
  // At a height of 110 this is (110 - 8) / 3 = 34: the strips start at 4, 38 and 72, and each area
  // is 30 high.
  const int StripHeight = (height() - 8) / static_cast<int>(All.size());
  QFont Small = font();
  Small.setPointSizeF(Small.pointSizeF() * 0.8);
  P.setFont(Small);
  for (std::size_t I = 0; I < All.size(); ++I) {
    const QRect Area(6, 4 + static_cast<int>(I) * StripHeight, width() - 12, StripHeight - 4);
    P.setPen(QColor(0x5b, 0x6b, 0x7b));
    P.drawText(Area.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QString::fromUtf8(All[I].Title));
    if (I == 0) {
      P.drawText(Area, Qt::AlignRight | Qt::AlignTop, QString::fromUtf8("últimos 10 min → agora"));
    }
    P.setPen(QColor(0xe6, 0xea, 0xee));
    P.drawLine(Area.bottomLeft(), Area.bottomRight());
    // Each strip scales to what it shows, so a steady value still reads as a line. A reading
    // the model does not show is not drawn; a strip with none stays empty.
    std::uint16_t Lo = 0xFFFF, Hi = 0;
    bool Any = false;
    for (const auto& L : All[I].Lines) {
      for (const auto& S : Samples) {
        const auto V = L.Value(S);
        if (!V) continue;
        Any = true;
        Lo = std::min(Lo, *V);
        Hi = std::max(Hi, *V);
      }
    }
    if (!Any) continue;
    // At least 1, so a constant reading does not divide by zero; it lies flat at the foot of the
    // strip.
    const double Span = std::max(1, Hi - Lo);
    // A reading was found above, so there is at least one sample and back() is valid.
    const auto Newest = Samples.back().At;
    const double Window = static_cast<double>(monitor::TTrend::Span.count());
    for (const auto& L : All[I].Lines) {
      QPainterPath Path;
      bool First = true;
      for (const auto& S : Samples) {
        const auto V = L.Value(S);
        if (!V) {
          First = true;  // a gap, not a line across what was not shown
          continue;
        }
        // Age as a fraction of the window; both counts must be in the same unit. In an area 588
        // pixels wide, a sample half a window old lies 294 pixels left of the newest.
        const double X = Area.right() - (Newest - S.At).count() / Window * Area.width();
        // In an area 30 high the readings share 14 pixels, which keeps the top clear for the text.
        // With Lo 2190 and Hi 2210, a reading of 2200 is drawn 2 + 7 = 9 pixels above the bottom.
        const double Y = Area.bottom() - 2 - (*V - Lo) / Span * (Area.height() - 16);
        if (First) {
          Path.moveTo(X, Y);
        } else {
          Path.lineTo(X, Y);
        }
        First = false;
      }
      P.setPen(QPen(L.Colour, 1.6));
      P.drawPath(Path);
    }
    P.setPen(QColor(0x5b, 0x6b, 0x7b));
    P.drawText(Area.adjusted(130, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
               QString::fromStdString(editor::tenths(Lo) + " … " + editor::tenths(Hi)));
  }
}

}  // namespace ui
