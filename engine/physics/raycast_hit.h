// What a ray cast reports about the surface it hit.
#pragma once

#include "engine/core/math.h"

namespace engine {

class Collider;
class SceneObject;

struct RaycastHit {
  Collider* collider = nullptr;       // valid until its object is destroyed
  SceneObject* sceneObject = nullptr;  // the collider's object
  Vec3 point{0};                       // where the ray entered the collider, in world space
  Vec3 normal{0};                      // outward surface normal there, unit length
  float distance = 0;                  // from the ray's origin to `point`
};

}  // namespace engine
