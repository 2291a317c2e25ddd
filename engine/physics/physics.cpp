// The static query face over the running world's physics.
#include "engine/physics/physics.h"

#include "engine/core/world.h"

namespace engine {

// `hit` is written only when this returns true; on a miss the caller's old contents stay.
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask) {
  return PhysicsWorld::Of(World::Current()).Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask) {
  // The nearest hit is still searched for in full and then dropped, so this costs no less than the
  // overload above.
  RaycastHit hit;
  return Raycast(ray, hit, maxDistance, layerMask);
}

// Hits at equal distance come in the order their colliders were registered.
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask) {
  return PhysicsWorld::Of(World::Current()).RaycastAll(ray, maxDistance, layerMask);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, uint32_t layerMask) {
  return PhysicsWorld::Of(World::Current()).OverlapSphere(center, radius, layerMask);
}

// A negative or NaN radius still empties `results`, so no old entries survive.
void Physics::OverlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<Collider*>& results) {
  PhysicsWorld::Of(World::Current()).OverlapSphere(center, radius, layerMask, results);
}

void Physics::SyncTransforms() { PhysicsWorld::Of(World::Current()).SyncTransforms(); }

}  // namespace engine
