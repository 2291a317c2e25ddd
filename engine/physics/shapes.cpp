// Exact ray and overlap tests for oriented boxes and spheres.
#include "engine/physics/shapes.h"

#include <cmath>
#include <limits>

namespace engine {

Bounds OrientedBox::WorldBounds() const {
  // The extent along each world axis is the sum of the box axes' projections onto it.
  glm::mat3 axes = glm::mat3_cast(rotation);
  Vec3 extent{0};
  for (int axis = 0; axis < 3; ++axis) extent += glm::abs(axes[axis]) * halfExtents[axis];
  return {center - extent, center + extent};
}

Vec3 OrientedBox::Corner(int index) const {
  Vec3 local((index & 1) ? halfExtents.x : -halfExtents.x, (index & 2) ? halfExtents.y : -halfExtents.y,
             (index & 4) ? halfExtents.z : -halfExtents.z);
  return center + rotation * local;
}

bool IntersectRay(const OrientedBox& box, const Ray& ray, float maxDistance, ShapeHit& hit) {
  // Slab test in the box's own frame; a rotation keeps distances, so t is a world distance.
  Quat toLocal = glm::conjugate(box.rotation);
  Vec3 origin = toLocal * (ray.origin - box.center);
  Vec3 direction = toLocal * ray.direction;
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0;
  for (int axis = 0; axis < 3; ++axis) {
    float h = box.halfExtents[axis];
    float o = origin[axis];
    float d = direction[axis];
    if (std::abs(d) < 1e-12f) {
      if (o < -h || o > h) return false;  // parallel to this slab and outside it
      continue;
    }
    float t0 = (-h - o) / d;
    float t1 = (h - o) / d;
    // The face the ray enters through is the one it meets first: -h when moving towards +axis.
    float sign = -1;
    if (t0 > t1) {
      std::swap(t0, t1);
      sign = 1;
    }
    if (t0 > enter) {
      enter = t0;
      enterAxis = axis;
      enterSign = sign;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return false;
  }
  if (enterAxis < 0 || enter < 0 || enter > maxDistance) return false;
  Vec3 normal{0};
  normal[enterAxis] = enterSign;
  hit.distance = enter;
  hit.normal = box.rotation * normal;
  return true;
}

bool IntersectRay(const Sphere& sphere, const Ray& ray, float maxDistance, ShapeHit& hit) {
  Vec3 offset = ray.origin - sphere.center;
  float c = glm::dot(offset, offset) - sphere.radius * sphere.radius;
  if (c < 0) return false;  // starts inside
  float b = glm::dot(offset, ray.direction);
  if (b > 0) return false;  // starts outside and points away
  float discriminant = b * b - c;
  if (discriminant < 0) return false;
  float t = -b - std::sqrt(discriminant);
  if (t < 0) t = 0;
  if (t > maxDistance) return false;
  hit.distance = t;
  Vec3 point = ray.GetPoint(t);
  hit.normal = sphere.radius > 0 ? (point - sphere.center) / sphere.radius : -ray.direction;
  return true;
}

bool Overlaps(const OrientedBox& box, const Sphere& sphere) {
  Vec3 local = glm::conjugate(box.rotation) * (sphere.center - box.center);
  Vec3 closest = glm::clamp(local, -box.halfExtents, box.halfExtents);
  Vec3 gap = local - closest;
  return glm::dot(gap, gap) <= sphere.radius * sphere.radius;
}

bool Overlaps(const Sphere& a, const Sphere& b) {
  Vec3 gap = a.center - b.center;
  float reach = a.radius + b.radius;
  return glm::dot(gap, gap) <= reach * reach;
}

}  // namespace engine
