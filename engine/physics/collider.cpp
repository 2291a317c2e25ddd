// Registration of colliders with their world's physics, following the component lifecycle.
#include "engine/physics/collider.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace engine {

Collider::~Collider() {
  // Normally gone already (OnDisable); this covers a physics world that outlived nothing.
  if (_physics) _physics->Unregister(*this);
}

void Collider::ShapeChanged() {
  if (_physics) _physics->ShapeChanged(*this);
}

int Collider::Layer() const { return GetSceneObject().Layer(); }

void Collider::OnEnable() { PhysicsWorld::Of(GetWorld()).Register(*this); }

void Collider::OnDisable() {
  if (_physics) _physics->Unregister(*this);
}

void Collider::OnDestroy() {
  if (_physics) _physics->Unregister(*this);
}

Collider::Placement Collider::PlaceLocalPoint(const Vec3& local) const {
  // Each level applies its own translate-rotate-scale to what the level below produced, which is
  // exactly what multiplying the local-to-world matrices would do to the point.
  Placement placement;
  placement.point = local;
  for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
    placement.point = t->LocalPosition() + t->LocalRotation() * (t->LocalScale() * placement.point);
    placement.rotation = t->LocalRotation() * placement.rotation;
    placement.scale = t->LocalScale() * placement.scale;
  }
  return placement;
}

}  // namespace engine
