// A road path that may turn over itself in a vertical loop. A plain path keeps world up as the
// car's up and so flips the car at the top of a loop; this one carries a frame from waypoint to
// waypoint along the spline (each frame is the previous one turned by the change of tangent), so
// the car's up follows the track through the loop. On a level track it equals the plain path.
#pragma once

#include "engine/path/smooth_path.h"

#include <vector>

namespace Velmora::Main {

class VerticalLoopPath : public engine::SmoothPath {
 public:
  // Orientation at a path position (path units), with the waypoint roll on top of the carried
  // frame.
  engine::Quat EvaluateOrientationAtUnit(float pos) const override;

  // The two waypoints around a position; returns the standardised position (its fractional
  // part is the place between them).
  float GetBoundingIndices(float pos, int& indexA, int& indexB) const;

 private:
  void UpdateWaypointRotations() const;

  // Recomputed lazily on the first orientation request after the waypoints changed.
  mutable std::vector<engine::Vec3> waypointPositions;
  mutable std::vector<engine::Quat> waypointRotations;
};

}  // namespace Velmora::Main
