// The base of the physics shapes on scene objects. A collider is found by the physics queries
// while it is enabled on an object that is active in the hierarchy; its layer is its object's
// layer. Its placement follows the object's transform (position, rotation and lossy scale): the
// transform tells the physics world when it changes, and the next query re-reads only the
// colliders that moved or whose shape fields were assigned, so nothing else has to.
#pragma once

#include "engine/core/component.h"
#include "engine/physics/shapes.h"

namespace engine {

class Collider;
class PhysicsWorld;
struct PhysicsBody;

enum class ColliderKind { Box, Sphere };

// A collider's shape field (centre, size, radius): read and assigned like the plain value it
// holds, but an assignment tells the physics world, which re-places the collider before the next
// query. (A plain field would have to be compared on every query, for every collider.)
template <class T>
class ColliderField {
 public:
  ColliderField(Collider& owner, const T& value) : _owner(owner), _value(value) {}
  ColliderField(const ColliderField&) = delete;
  ColliderField& operator=(const ColliderField&) = delete;
  ColliderField& operator=(const T& value);
  operator const T&() const { return _value; }
  const T& Value() const { return _value; }

 private:
  Collider& _owner;
  T _value;
};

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
  template <class T>
  friend class ColliderField;
  void ShapeChanged();

  PhysicsWorld* _physics = nullptr;  // set while registered
  PhysicsBody* _body = nullptr;
};

template <class T>
ColliderField<T>& ColliderField<T>::operator=(const T& value) {
  _value = value;
  _owner.ShapeChanged();
  return *this;
}

}  // namespace engine
