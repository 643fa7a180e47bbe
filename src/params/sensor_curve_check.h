#pragma once

#include <cstdint>
#include <vector>

#include "params/parameter_file_format.h"

namespace params {

// A curve word is tenths of an ohm on the editor's graph, whose top is 900.0 ohm: a word above
// it is no resistance the editor can show, and it reaches the controller only as the top.
inline constexpr std::uint16_t SensorCurveTop = 9000;

// What a sensor curve holds that nobody drew: points off the graph, and points that turn back
// against the curve's direction (the editor keeps every curve it draws monotonic).
struct TSensorCurveCheck {
  std::vector<int> OffTheGraph;  // points above SensorCurveTop, in order
  // The direction the words give, as opening the curve decides it: falling when the last
  // point is below the first.
  bool Falling = false;
  std::vector<int> TurningBack;  // points below (rising) or above (falling) the one before
  bool Monotonic() const { return TurningBack.empty(); }
};
TSensorCurveCheck CheckSensorCurve(const TSensorPoints& Points);

}  // namespace params
