// The result of one path search.
#pragma once

#include "engine/core/math.h"

#include <vector>

namespace engine {

struct NavPath {
  // World points from the start (the agent's own position, exactly) to the end of the path.
  // Points after the first lie on the graph's ground plane.
  std::vector<Vec3> vectorPath;
  // The destination could not be reached: the path ends at the nearest reachable point.
  bool partial = false;
  // No path at all: no scanned graph, or nothing walkable on it. vectorPath is then empty.
  bool error = false;

  Vec3 End() const { return vectorPath.empty() ? Vec3(0) : vectorPath.back(); }
  // Length along the points.
  float Length() const;
};

}  // namespace engine
