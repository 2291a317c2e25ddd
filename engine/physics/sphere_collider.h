// A sphere collider: a sphere of `radius` around `center` in the object's local space. A sphere
// stays a sphere under any scale: its radius grows with the largest axis of the lossy scale.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  // Editor-set fields.
  ColliderField<Vec3> center{*this, Vec3(0)};
  ColliderField<float> radius{*this, 0.5f};

  ColliderKind Kind() const override { return ColliderKind::Sphere; }
  Sphere WorldSphere() const;
  Bounds WorldBounds() const override { return WorldSphere().WorldBounds(); }
};

}  // namespace engine
