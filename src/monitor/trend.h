#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

#include "params/parameter_image.h"

namespace monitor {

// The last ten minutes of the mains and generator voltage and frequency and the load
// current, one sample per status reply, kept in memory only, for the status page's plot.
class TTrend {
 public:
  static constexpr std::chrono::milliseconds Span{10 * 60 * 1000};

  struct TSample {
    std::chrono::milliseconds At;
    // Tenths, as the status words hold them: phase 1 of each.
    std::uint16_t MainsVolts, GeneratorVolts, MainsHertz, GeneratorHertz, LoadAmps;
  };

  // A status reply at At (a monotonic clock); samples older than Span before it are dropped.
  void Add(std::chrono::milliseconds At, const params::TParameterImage::TWords& Registro);
  void Clear() { FSamples.clear(); }
  const std::deque<TSample>& Samples() const { return FSamples; }
  // Counts additions, so a window can tell whether there is anything new to draw.
  std::uint64_t Changes() const { return FChanges; }

 private:
  std::deque<TSample> FSamples;
  std::uint64_t FChanges = 0;
};

}  // namespace monitor
