// World-space collision shapes and the exact tests the physics queries run on them. Bullet's
// broadphase only narrows the candidates; the answers come from here, so a ray hit or an overlap
// is decided by the true surface, never by a collision margin.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/math.h"

namespace engine {

// Axis-aligned bounds in world space.
struct Bounds {
  Vec3 min{0};
  Vec3 max{0};
  Vec3 Center() const { return (min + max) * 0.5f; }
  Vec3 Size() const { return max - min; }
  bool operator==(const Bounds&) const = default;
};

// A box turned by `rotation` around its centre; halfExtents are along its own axes.
struct OrientedBox {
  Vec3 center{0};
  Quat rotation = IdentityRotation();
  Vec3 halfExtents{0.5f};

  Bounds WorldBounds() const;
  // The eight corners; bit 0 of the index picks +x, bit 1 +y, bit 2 +z.
  Vec3 Corner(int index) const;
  bool operator==(const OrientedBox&) const = default;
};

struct Sphere {
  Vec3 center{0};
  float radius = 0.5f;

  Bounds WorldBounds() const { return {center - Vec3(radius), center + Vec3(radius)}; }
  bool operator==(const Sphere&) const = default;
};

// Where a ray enters a shape: distance along the (unit) direction and the outward surface normal.
struct ShapeHit {
  float distance = 0;
  Vec3 normal{0};
};

// A ray that starts inside a shape does not hit it (it has nothing to enter); a ray starting on
// the surface hits at distance 0. `direction` must be unit length.
bool IntersectRay(const OrientedBox& box, const Ray& ray, float maxDistance, ShapeHit& hit);
bool IntersectRay(const Sphere& sphere, const Ray& ray, float maxDistance, ShapeHit& hit);

// Touching counts: a sphere whose surface just meets the shape overlaps it.
bool Overlaps(const OrientedBox& box, const Sphere& sphere);
bool Overlaps(const Sphere& a, const Sphere& b);

}  // namespace engine
