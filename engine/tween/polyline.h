// A polyline measured by distance along it: where a path tween puts its object, and what a tool
// that only needs a drive's geometry can read without building the tween.
#pragma once

#include "engine/core/math.h"

#include <span>
#include <vector>

namespace engine {

class Polyline {
 public:
  Polyline() = default;
  Polyline(Vec3 start, std::span<const Vec3> waypoints, bool relative = false);

  // The length from the start through every waypoint.
  double Length() const { return _length; }
  // The point at a distance along the line; beyond either end it carries on along the end
  // segment, which is where look-ahead points and overshooting eases land.
  Vec3 PointAt(double distance) const;
  // The direction of the segment under a distance, skipping zero-length ones.
  Vec3 DirectionAt(double distance) const;
  Vec3 Front() const { return _points.front(); }
  Vec3 Back() const { return _points.back(); }

 private:
  std::vector<Vec3> _points;       // start, then the waypoints
  std::vector<double> _distances;  // distance along the line to each point
  double _length = 0;
};

}  // namespace engine
