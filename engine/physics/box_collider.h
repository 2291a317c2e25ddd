// A box collider: a box of `size` around `center`, both in the object's local space, so it is
// stretched by the object's lossy scale and turned with the object.
#pragma once

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  // Editor-set fields.
  ColliderField<Vec3> center{*this, Vec3(0)};
  ColliderField<Vec3> size{*this, Vec3(1)};

  ColliderKind Kind() const override { return ColliderKind::Box; }
  // The box in the world as the transform places it now. A non-uniform scale under a rotated
  // parent would shear the box; like the lossy scale, this keeps it a box.
  OrientedBox WorldBox() const;
  Bounds WorldBounds() const override { return WorldBox().WorldBounds(); }
};

}  // namespace engine
