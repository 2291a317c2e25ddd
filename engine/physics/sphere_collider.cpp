// World placement of a sphere collider.
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

Sphere SphereCollider::WorldSphere() const {
  Placement placement = PlaceLocalPoint(center);
  Vec3 scale = glm::abs(placement.scale);
  return {placement.point, std::abs(radius.Value()) * std::max({scale.x, scale.y, scale.z})};
}

}  // namespace engine
