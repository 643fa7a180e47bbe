#include "monitor/trend.h"

namespace monitor {

void TTrend::Add(std::chrono::milliseconds At, const params::TParameterImage::TWords& R) {
  // A clock that went back (a new session's clock) starts the plot afresh.
  if (!FSamples.empty() && At < FSamples.back().At) FSamples.clear();
  FSamples.push_back({At, R[10], R[14], R[13], R[17], R[18]});
  while (!FSamples.empty() && At - FSamples.front().At > Span) FSamples.pop_front();
  ++FChanges;
}

}  // namespace monitor
