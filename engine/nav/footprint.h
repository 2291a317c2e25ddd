// The ground footprint of an obstacle: the shape it blocks on the ground plane (x, z), and how
// far a point on the ground is from it. A box's footprint is the outline of its shadow cast
// straight down (a rectangle when it stands upright, a wider polygon when tipped); a sphere's is
// the disc where it crosses the agent's height band.
#pragma once

#include "engine/core/math.h"
#include "engine/physics/shapes.h"

#include <vector>

namespace engine {

class Footprint {
 public:
  static Footprint OfBox(const OrientedBox& box);
  static Footprint OfDisc(Vec2 center, float radius);

  // 0 inside; otherwise the distance to the outline. Points are (x, z).
  float DistanceTo(Vec2 point) const;
  // DistanceTo(point) <= reach, without square roots: the graph asks this of every cell.
  bool IsWithin(Vec2 point, float reach) const;
  // Bounds of the footprint in (x, z).
  Vec2 Min() const { return _min; }
  Vec2 Max() const { return _max; }
  bool IsDisc() const { return _outline.empty(); }
  const std::vector<Vec2>& Outline() const { return _outline; }  // counter-clockwise, seen from above

 private:
  struct Edge {
    Vec2 from, along;  // along = to - from
    float inverseLength2;
  };
  std::vector<Vec2> _outline;  // convex; empty for a disc
  std::vector<Edge> _edges;
  Vec2 _center{0};
  float _radius = 0;
  Vec2 _min{0}, _max{0};
};

// The convex hull of points, counter-clockwise when x is right and z is up; collinear points
// are dropped.
std::vector<Vec2> ConvexHull(std::vector<Vec2> points);

}  // namespace engine
