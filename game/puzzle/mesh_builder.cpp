// Flat-shaded pieces of custom meshes.
#include "game/puzzle/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <tuple>

namespace Velmora::Main {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// Collects painted geometry into one growing mesh of vertices and triangle indices. The solid
// shapes pass their faces to Polygon, which gives each face its own vertices so that its normal
// stays flat, while the soft disc and ring share vertices and vary opacity between them. Append
// copies in a finished piece and shifts its indices past the vertices already present. NormalizeTo
// rescales whatever the mesh holds at that moment, so it belongs after the last piece is added.
uint32_t MeshBuilder::Vertex(Vec3 position, Vec3 normal, Vec4 paint, float opacity) {
  _mesh.vertices.push_back({position, normal, {position.x, position.z}, paint, opacity});
  return static_cast<uint32_t>(_mesh.vertices.size() - 1);
}

void MeshBuilder::Polygon(const Vec3* points, size_t count, Vec4 paint, bool doubleSided, Vec3 outward) {
  if (count < 3) return;
  // Summing the cross products of the whole fan, rather than using one corner, still gives a
  // normal when some points coincide or lie in line.
  Vec3 normal(0);
  for (size_t i = 1; i + 1 < count; ++i) normal += glm::cross(points[i] - points[0], points[i + 1] - points[0]);
  // A face with practically no area has no direction to normalise, so it is dropped.
  if (glm::length(normal) < 1e-12f) return;
  normal = glm::normalize(normal);
  // Wound against `outward`: the same face read in the other order.
  const bool reversed = glm::dot(normal, outward) < 0;
  // With the default zero `outward` the dot product is 0, so the given winding stands. Otherwise
  // normal and point order turn together, keeping lighting and winding in agreement.
  if (reversed) normal = -normal;
  // The back needs its own vertices because its normal is opposite; its triangles swap their last
  // two indices to face the other way.
  for (int side = 0; side < (doubleSided ? 2 : 1); ++side) {
    Vec3 n = side == 0 ? normal : -normal;
    auto first = static_cast<uint32_t>(_mesh.vertices.size());
    for (size_t i = 0; i < count; ++i) Vertex(points[reversed ? count - 1 - i : i], n, paint);
    // A fan from the first point, which is why the polygon must be convex: five points give 0-1-2,
    // 0-2-3 and 0-3-4.
    for (uint32_t i = 1; i + 1 < count; ++i) {
      if (side == 0)
        Triangle(first, first + i, first + i + 1);
      else
        Triangle(first, first + i + 1, first + i);
    }
  }
}

void MeshBuilder::Box(Vec3 c, Vec3 size, Vec4 paint, bool bottom) {
  Vec3 h = size * 0.5f;
  // Corners are named by signs, -1 or 1 on each axis. The quads below list them counter-clockwise
  // from outside, so a negative size on a single axis would turn the box inside out.
  auto p = [&](float x, float y, float z) { return c + Vec3(x * h.x, y * h.y, z * h.z); };
  Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), paint);
  Quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), paint);
  Quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), paint);
  Quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), paint);
  Quad(p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1), paint);
  if (bottom) Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), paint);
}

void MeshBuilder::Prism(const std::vector<Vec2>& profile, float halfWidth, Vec4 paint, float topInset) {
  if (profile.size() < 3) return;
  float lowest = profile[0].y, highest = profile[0].y;
  for (const Vec2& p : profile) {
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
  }
  // Upper points are pulled in by their height's share of the inset.
  auto x = [&](const Vec2& p) {
    // A profile with no height gets no inset instead of a division by zero. With halfWidth 0.45,
    // topInset 0.1 and heights from 0.4 to 0.8, a point at 0.6 has t 0.5 and x 0.40. As x changes
    // linearly with height, the slanted sides stay flat.
    float t = highest > lowest ? (p.y - lowest) / (highest - lowest) : 0;
    return halfWidth - topInset * t;
  };
  // Seen from +X the z axis runs to the left, so the profile's order is clockwise there: the
  // right side takes it reversed, the left side as it is.
  std::vector<Vec3> right, left;
  for (auto it = profile.rbegin(); it != profile.rend(); ++it) right.push_back({x(*it), it->y, it->x});
  for (const Vec2& p : profile) left.push_back({-x(p), p.y, p.x});
  Polygon(right, paint);
  Polygon(left, paint);
  // Each profile edge becomes a quad across the width, and the modulo joins the last point to the
  // first to close the shell.
  for (size_t i = 0; i < profile.size(); ++i) {
    const Vec2& a = profile[i];
    const Vec2& b = profile[(i + 1) % profile.size()];
    Quad({x(a), a.y, a.x}, {x(b), b.y, b.x}, {-x(b), b.y, b.x}, {-x(a), a.y, a.x}, paint);
  }
}

void MeshBuilder::Cylinder(Vec3 center, Vec3 axis, float radius, float length, int segments, Vec4 paint, bool caps) {
  axis = glm::normalize(axis);
  // The helper direction must not be parallel to the axis, or the cross product vanishes;
  // near-vertical axes therefore use X instead of Y.
  Vec3 u = glm::normalize(glm::cross(axis, std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0)));
  Vec3 v = glm::cross(axis, u);
  Vec3 half = axis * (length * 0.5f);
  std::vector<Vec3> capA, capB;
  for (int i = 0; i < segments; ++i) {
    float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
    Vec3 r0 = (u * std::cos(a0) + v * std::sin(a0)) * radius, r1 = (u * std::cos(a1) + v * std::sin(a1)) * radius;
    Quad(center - half + r0, center - half + r1, center + half + r1, center + half + r0, paint);
    if (!caps) continue;
    capA.push_back(center + half + r0);
    // Inserting at the front reverses the order, so this end faces away from the axis direction
    // while capA faces along it.
    capB.insert(capB.begin(), center - half + r0);
  }
  // Without caps both lists are empty, and Polygon ignores fewer than three points.
  Polygon(capA, paint);
  Polygon(capB, paint);
}

void MeshBuilder::Cone(Vec3 base, float radius, float height, int segments, Vec4 paint) {
  Vec3 tip = base + Vec3(0, height, 0);
  std::vector<Vec3> bottom;
  for (int i = 0; i < segments; ++i) {
    float a0 = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    float a1 = glm::two_pi<float>() * static_cast<float>(i + 1) / static_cast<float>(segments);
    // Sine on x and cosine on z run counter-clockwise seen from above, so the sides face outward;
    // the base list is reversed to face down.
    Vec3 p0 = base + Vec3(std::sin(a0), 0, std::cos(a0)) * radius,
         p1 = base + Vec3(std::sin(a1), 0, std::cos(a1)) * radius;
    Polygon({p0, p1, tip}, paint);
    bottom.insert(bottom.begin(), p0);
  }
  Polygon(bottom, paint);
}

void MeshBuilder::Ball(Vec3 center, Vec3 radii, Vec4 paint, const std::function<bool(Vec3)>& hidden) {
  // An octahedron with every face split in four, pushed out onto the ellipsoid.
  const Vec3 axes[6] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
  auto onBall = [&](Vec3 d) { return center + glm::normalize(d) * radii; };
  for (int i = 0; i < 4; ++i) {
    for (int cap = 4; cap < 6; ++cap) {
      Vec3 a = axes[i], b = axes[(i + 1) % 4], c = axes[cap];
      // The lower cap mirrors the upper one, so swapping two corners gives both the same winding.
      if (cap == 5) std::swap(a, b);
      Vec3 ab = a + b, bc = b + c, ca = c + a;
      for (auto [p, q, r] :
           {std::tuple{a, ab, ca}, std::tuple{ab, b, bc}, std::tuple{ca, bc, c}, std::tuple{ab, bc, ca}}) {
        // The corners go in as p, r, q because the order p, q, r would face inward. Edge midpoints
        // need no halving, since onBall normalises every direction.
        const Vec3 corners[3] = {onBall(p), onBall(r), onBall(q)};
        // Three hidden corners prove the whole face hidden only if the covering shape is convex,
        // as the ellipsoid tested by InsideBall is.
        if (hidden && hidden(corners[0]) && hidden(corners[1]) && hidden(corners[2])) continue;
        Polygon(corners, 3, paint, false, Vec3(0));
      }
    }
  }
}

bool MeshBuilder::InsideBall(Vec3 p, Vec3 center, Vec3 radii) {
  // The faces of an octahedron split once come no nearer the middle than sqrt(2/3) of its radius.
  const Vec3 d = (p - center) / (radii * 0.8164f);
  // The test errs towards false: for radii of 1, a point 0.9 along an axis is inside the drawn
  // solid but not counted. The radii must not be zero.
  return glm::dot(d, d) < 1;
}

void MeshBuilder::SoftDisc(Vec3 center, Vec2 radii, float centerOpacity, int segments, Vec4 paint) {
  uint32_t middle = Vertex(center, {0, 1, 0}, paint, centerOpacity);
  // A middle ring keeps most of the darkness, so the fall-off reads soft rather than conical.
  auto first = static_cast<uint32_t>(_mesh.vertices.size());
  for (int i = 0; i < segments; ++i) {
    float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    Vec3 d(std::sin(a) * radii.x, 0, std::cos(a) * radii.y);
    // For a centre opacity of 0.4 this ring has 0.32 at 60% of the radius, and the outer one 0.
    Vertex(center + d * 0.6f, {0, 1, 0}, paint, centerOpacity * 0.8f);
    Vertex(center + d, {0, 1, 0}, paint, 0);
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
    // Inner and outer vertices alternate, two per segment, and the modulo joins the last segment
    // to the first.
    uint32_t j = (i + 1) % static_cast<uint32_t>(segments);
    uint32_t in0 = first + 2 * i, out0 = in0 + 1, in1 = first + 2 * j, out1 = in1 + 1;
    // Counter-clockwise seen from above (+Y).
    Triangle(middle, in0, in1);
    Triangle(in0, out1, in1);
    Triangle(in0, out0, out1);
  }
}

void MeshBuilder::SoftRing(Vec3 center, Vec2 inner, Vec2 outer, int segments, Vec4 paint) {
  auto first = static_cast<uint32_t>(_mesh.vertices.size());
  for (int i = 0; i < segments; ++i) {
    float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
    Vec3 d(std::sin(a), 0, std::cos(a));
    // Three vertices per segment with opacity 0, 1, 0: radii 1 and 1.4 put the opaque line at 1.2.
    Vertex(center + d * Vec3(inner.x, 0, inner.y), {0, 1, 0}, paint, 0);
    Vertex(center + d * Vec3((inner.x + outer.x) / 2, 0, (inner.y + outer.y) / 2), {0, 1, 0}, paint, 1);
    Vertex(center + d * Vec3(outer.x, 0, outer.y), {0, 1, 0}, paint, 0);
  }
  for (uint32_t i = 0; i < static_cast<uint32_t>(segments); ++i) {
    uint32_t j = (i + 1) % static_cast<uint32_t>(segments);
    // k picks the band: 0 from inner edge to middle, 1 from middle to outer edge.
    for (uint32_t k = 0; k < 2; ++k) {
      uint32_t a = first + 3 * i + k, b = first + 3 * j + k;
      Triangle(a, b + 1, b);
      Triangle(a, a + 1, b + 1);
    }
  }
}

// `piece` must not be this builder's own mesh, because a vector cannot insert a range of itself.
// An uneven `scale` must have no zero, since the normals are divided by it.
void MeshBuilder::Append(const engine::MeshData& piece, Vec3 offset, Vec3 scale) {
  // A lot's surroundings append tens of thousands of vertices: copied in one block and then
  // moved in place, in loops simple enough for the compiler to vectorise.
  const size_t first = _mesh.vertices.size();
  _mesh.vertices.insert(_mesh.vertices.end(), piece.vertices.begin(), piece.vertices.end());
  // Taken after the insert, which may have moved the storage.
  engine::MeshVertex* added = _mesh.vertices.data() + first;
  const size_t count = piece.vertices.size();
  for (size_t i = 0; i < count; ++i) {
    engine::MeshVertex& v = added[i];
    v.position = v.position * scale + offset;
    // Recomputed from the placed position, as Vertex does, so texture coordinates follow the
    // ground instead of repeating the piece's own.
    v.uv = {v.position.x, v.position.z};
  }
  // A face's normal under a stretch turns by the inverse of the stretch; an even scale keeps it.
  if (!(scale.x == scale.y && scale.y == scale.z))
    for (size_t i = 0; i < count; ++i) added[i].normal = glm::normalize(added[i].normal / scale);
  const size_t at = _mesh.indices.size();
  _mesh.indices.insert(_mesh.indices.end(), piece.indices.begin(), piece.indices.end());
  const auto base = static_cast<uint32_t>(first);
  // The piece counts its vertices from 0: index 5 becomes 105 when 100 were there before.
  for (size_t i = at; i < _mesh.indices.size(); ++i) _mesh.indices[i] += base;
}

void MeshBuilder::Reserve(size_t vertices, size_t triangles) {
  // reserve takes a total capacity, so the current size is added to the extra room.
  _mesh.vertices.reserve(_mesh.vertices.size() + vertices);
  _mesh.indices.reserve(_mesh.indices.size() + triangles * 3);
}

// With size (2, 1, 4) the point (1, 0.5, 2) becomes (0.5, 0.5, 0.5). Normals are multiplied
// because they turn by the inverse of the division. Texture coordinates keep their built units,
// and no component of `size` may be zero.
void MeshBuilder::NormalizeTo(Vec3 size) {
  for (engine::MeshVertex& v : _mesh.vertices) {
    v.position /= size;
    v.normal = glm::normalize(v.normal * size);
  }
}

}  // namespace Velmora::Main
