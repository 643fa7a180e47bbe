#include "monitor/trend.h"

#include "monitor/measurements.h"

namespace monitor {

void TTrend::Add(std::chrono::milliseconds At, const params::TParameterImage::TWords& R,
                 std::uint16_t ModelCode) {
  // A clock that went back (a new session's clock) starts the plot afresh.
  if (!FSamples.empty() && At < FSamples.back().At) FSamples.clear();
  const auto Shown = [&](const char* Row) -> TValue {
    const int Word = MeasureWord(ModelCode, Row, 1);
    if (Word < 0) return std::nullopt;
    return R[static_cast<std::size_t>(Word)];
  };
  FSamples.push_back(
      {At, Shown("RedeFF"), Shown("GerFF"), Shown("RedeHz"), Shown("GerHz"), Shown("CargaA")});
  while (!FSamples.empty() && At - FSamples.front().At > Span) FSamples.pop_front();
  ++FChanges;
}

}  // namespace monitor
