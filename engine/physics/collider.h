// The base of the physics shapes on scene objects. A collider is found by the physics queries
// while it is enabled on an object that is active in the hierarchy; its layer is its object's
// layer. Its placement follows the object's transform (position, rotation and lossy scale),
// read again before every query, so nothing has to tell the physics world that an object moved.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/shapes.h"

namespace engine {

class PhysicsWorld;
struct PhysicsBody;

enum class ColliderKind { Box, Sphere };

class Collider : public Component {
 public:
  ~Collider() override;

  virtual ColliderKind Kind() const = 0;
  // Its object's layer.
  int Layer() const;
  // World-space bounds from the transform as it is now.
  virtual Bounds WorldBounds() const = 0;

 protected:
  Collider() = default;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // A point given in the object's local space, placed in the world, with the object's world
  // rotation and lossy scale: one walk up the parent chain instead of three.
  struct Placement {
    Vec3 point{0};
    Quat rotation = IdentityRotation();
    Vec3 scale{1};
  };
  Placement PlaceLocalPoint(const Vec3& local) const;

 private:
  friend class PhysicsWorld;
  PhysicsWorld* _physics = nullptr;  // set while registered
  PhysicsBody* _body = nullptr;
};

}  // namespace engine
