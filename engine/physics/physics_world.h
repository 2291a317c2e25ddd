// The physics scene of one world: every enabled collider on an active object, held in a Bullet
// collision world (collision module only: broadphase, no dynamics). Bullet's dynamic AABB tree
// picks the candidates of a query; the exact shape tests of shapes.h decide, so neither Bullet's
// collision margins nor its approximate ray casters can widen, shrink or shift an answer.
// (Measured on unit-sized boxes: Bullet's sub-simplex ray caster, its default, misses the face
// by up to 9e-3; the GJK caster by up to 6e-4, and it misses boxes without a margin entirely.)
//
// Colliders are placed from their transforms before every query, but only those that changed:
// a collider's transform (or an ancestor's) tells it when it moves, and its shape fields when
// they are assigned, so a query costs nothing for colliders that stood still since the last one.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/shapes.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace engine {

class Collider;
struct PhysicsBody;

class PhysicsWorld : public WorldSystem {
 public:
  static constexpr int kOrder = 300;

  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  static PhysicsWorld& Of(World& world) { return world.GetSystem<PhysicsWorld>(); }

  // Colliders call these from their lifecycle hooks and shape fields.
  void Register(Collider& collider);
  void Unregister(Collider& collider);
  void ShapeChanged(Collider& collider);

  // Every collider the queries can find now, in no particular order.
  const std::vector<Collider*>& Colliders() const { return _colliders; }

  // Re-reads the placement of every collider that changed since the last sync (the queries do
  // this themselves).
  void SyncTransforms();
  // Where the last sync placed collider `index` of Colliders(): its world box (a box collider)
  // or sphere (a sphere collider) and its bounds, as WorldBox(), WorldSphere() and WorldBounds()
  // give them, read without walking its transforms again. Call SyncTransforms() first.
  struct Placed {
    const OrientedBox& box;
    const Sphere& sphere;
    const Bounds& bounds;
  };
  Placed PlacedAt(size_t index) const;
  // The earlier way, kept so benchmarks can set the two side by side: every sync compares every
  // collider's shape and, once anything at all has moved, re-places every collider; overlap
  // probes go through Bullet's own tree query and the tree is never rebuilt.
  void SetFullSync(bool full) { _fullSync = full; }
  bool FullSync() const { return _fullSync; }

  // Nearest collider on the mask that the ray enters within maxDistance. `ray.direction` need not
  // be unit length (a zero direction hits nothing).
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = std::numeric_limits<float>::infinity(),
               uint32_t layerMask = kDefaultRaycastLayers);
  // Every collider the ray enters within maxDistance, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = std::numeric_limits<float>::infinity(),
                                     uint32_t layerMask = kDefaultRaycastLayers);
  // Every collider on the mask that touches the sphere (a shared surface point is enough), in
  // the order the colliders were registered.
  std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers);
  // The same, into a caller's buffer (cleared first): per-frame probes need not allocate.
  void OverlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<Collider*>& results);

  void OnShutdown() override;

 private:
  struct Impl;
  void Refresh(PhysicsBody& body);
  void Place(PhysicsBody& body);
  bool NothingChangedSinceFullSync();
  template <class Visit>
  void CastRay(const Ray& ray, float maxDistance, uint32_t layerMask, Visit&& visit);

  std::unique_ptr<Impl> _impl;
  std::vector<Collider*> _colliders;
  bool _fullSync = false;
};

}  // namespace engine
