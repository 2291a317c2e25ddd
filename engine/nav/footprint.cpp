// Footprints of boxes and spheres on the ground, and point distances to them.
#include "engine/nav/footprint.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Turns boxes and spheres into ground outlines and measures points against them. A box's corners
// are dropped onto the ground and hulled counter-clockwise, with edges and bounds worked out once;
// a disc keeps only centre and radius, and its empty outline and edge list steer both distance
// queries. The sign of this cross product drives the hull and the inside test: positive means b
// lies left of the line from o to a.
float Cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

}  // namespace

std::vector<Vec2> ConvexHull(std::vector<Vec2> points) {
  std::sort(points.begin(), points.end(), [](Vec2 a, Vec2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  points.erase(std::unique(points.begin(), points.end()), points.end());
  if (points.size() < 3) return points;
  // Andrew's monotone chain: lower hull then upper hull.
  std::vector<Vec2> hull(points.size() * 2);
  size_t k = 0;
  for (const Vec2& p : points) {
    while (k >= 2 && Cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
    hull[k++] = p;
  }
  // Walks back from the second-last point; the limit `lower` keeps the pops from eating into the
  // finished lower hull.
  for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
    while (k >= lower && Cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  // The last point repeats the first and is dropped. Points all on one line leave just their two
  // ends.
  hull.resize(k - 1);
  return hull;
}

Footprint Footprint::OfBox(const OrientedBox& box) {
  std::vector<Vec2> corners;
  corners.reserve(8);
  for (int i = 0; i < 8; ++i) {
    Vec3 c = box.Corner(i);
    corners.emplace_back(c.x, c.z);
  }
  Footprint footprint;
  footprint._outline = ConvexHull(std::move(corners));
  if (footprint._outline.size() < 3) {
    // A box seen edge-on from above (zero width): treat it as the disc around its centre.
    return OfDisc({box.center.x, box.center.z}, 0);
  }
  footprint._min = footprint._max = footprint._outline.front();
  size_t n = footprint._outline.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = footprint._outline[i], b = footprint._outline[(i + 1) % n];
    footprint._min = glm::min(footprint._min, a);
    footprint._max = glm::max(footprint._max, a);
    // Hull points are distinct, so the squared length divided by is not that of an edge from a
    // point to itself.
    footprint._edges.push_back({a, b - a, 1 / glm::dot(b - a, b - a)});
  }
  return footprint;
}

Footprint Footprint::OfDisc(Vec2 center, float radius) {
  Footprint footprint;
  footprint._center = center;
  footprint._radius = radius;
  footprint._min = center - Vec2(radius);
  footprint._max = center + Vec2(radius);
  return footprint;
}

bool Footprint::IsWithin(Vec2 point, float reach) const {
  float reach2 = reach * reach;
  if (_edges.empty()) {
    float r = _radius + reach;
    Vec2 d = point - _center;
    return glm::dot(d, d) <= r * r;
  }
  bool inside = true;
  for (const Edge& edge : _edges) {
    Vec2 offset = point - edge.from;
    // Left of every edge means inside. For the square from (0,0) to (2,2), point (3,1) gives -2 at
    // the edge x = 2, so it is outside; its gap there is (1,0), within a reach of 1.
    if (edge.along.x * offset.y - edge.along.y * offset.x < 0) inside = false;
    float t = std::clamp(glm::dot(offset, edge.along) * edge.inverseLength2, 0.0f, 1.0f);
    Vec2 gap = offset - edge.along * t;
    if (glm::dot(gap, gap) <= reach2) return true;
  }
  return inside;
}

float Footprint::DistanceTo(Vec2 point) const {
  if (_outline.empty()) return std::max(0.0f, glm::length(point - _center) - _radius);
  bool inside = true;
  float best = INFINITY;
  size_t n = _outline.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = _outline[i], b = _outline[(i + 1) % n];
    Vec2 edge = b - a;
    if (Cross(a, b, point) < 0) inside = false;
    float t = std::clamp(glm::dot(point - a, edge) / glm::dot(edge, edge), 0.0f, 1.0f);
    best = std::min(best, glm::length(point - (a + edge * t)));
  }
  // Inside, `best` is the distance to the nearest edge, so it is replaced by 0.
  return inside ? 0 : best;
}

}  // namespace engine
