// The physics queries the game calls, on the world that is running (World::Current()).
#pragma once

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Nearest hit; a ray that starts inside a collider does not hit that collider.
  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers);
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers);
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            uint32_t layerMask = kDefaultRaycastLayers);
  static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, uint32_t layerMask = kAllLayers);
  static void OverlapSphere(Vec3 center, float radius, uint32_t layerMask, std::vector<Collider*>& results);
  static void SyncTransforms();
};

}  // namespace engine
