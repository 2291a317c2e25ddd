// World placement of a box collider.
#include "engine/physics/box_collider.h"

namespace engine {

OrientedBox BoxCollider::WorldBox() const {
  Placement placement = PlaceLocalPoint(center);
  return {placement.point, placement.rotation, glm::abs(size.Value() * placement.scale) * 0.5f};
}

}  // namespace engine
