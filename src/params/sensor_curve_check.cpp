/*
 * Finds in one pass the points of a curve that lie off the graph and those that run against its
 * overall direction.
 */
#include "params/sensor_curve_check.h"

namespace params {

TSensorCurveCheck CheckSensorCurve(const TSensorPoints& Points) {
  TSensorCurveCheck Check;
  Check.Falling = Points.back() < Points.front();
  for (std::size_t K = 0; K < Points.size(); ++K) {
    if (Points[K] > SensorCurveTop) Check.OffTheGraph.push_back(static_cast<int>(K));
    if (K == 0) continue;
    // Strict comparisons: equal neighbours count as turning back in neither direction.
    const bool Back = Check.Falling ? Points[K] > Points[K - 1] : Points[K] < Points[K - 1];
    if (Back) Check.TurningBack.push_back(static_cast<int>(K));
  }
  return Check;
}

}  // namespace params
