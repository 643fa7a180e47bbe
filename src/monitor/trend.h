#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>

#include "params/parameter_image.h"

namespace monitor {

// The last ten minutes of the mains and generator voltage and frequency and the load
// current, one sample per status reply, kept in memory only, for the status page's plot.
// A sample holds only what the model's measurement table shows: a TorvanF has no mains
// measurements, and its status words there are no reading to draw.
class TTrend {
 public:
  static constexpr std::chrono::milliseconds Span{10 * 60 * 1000};

  using TValue = std::optional<std::uint16_t>;
  struct TSample {
    std::chrono::milliseconds At;
    // Tenths, as the status words hold them: phase 1 of each; empty where the model's table
    // shows nothing.
    TValue MainsVolts, GeneratorVolts, MainsHertz, GeneratorHertz, LoadAmps;
  };

  // A status reply at At (a monotonic clock) from a controller of ModelCode; samples older
  // than Span before it are dropped.
  void Add(std::chrono::milliseconds At, const params::TParameterImage::TWords& Registro,
           std::uint16_t ModelCode);
  void Clear() { FSamples.clear(); }
  const std::deque<TSample>& Samples() const { return FSamples; }
  // Counts additions, so a window can tell whether there is anything new to draw.
  std::uint64_t Changes() const { return FChanges; }

 private:
  std::deque<TSample> FSamples;
  std::uint64_t FChanges = 0;
};

}  // namespace monitor
