// A whole-scene search for every active component of a type, repeated only when its answer can
// have changed: once something was created, destroyed, activated, deactivated, re-parented or
// moved among its siblings. A per-frame user (the renderer looks for cameras, meshes and
// particle systems every frame) then pays a walk over every object only on frames that change
// the scene's make-up, not on every frame of a drive.
#pragma once

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

#include <cstdint>
#include <vector>

namespace engine {

template <class T>
class KeptSearch {
 public:
  // What World::FindObjectsOfType<T>() would answer now, in the same order.
  const std::vector<T*>& Find(World& world) {
    Stamp now{&world, world.CreationCount(), SceneObject::ActivationChangeCount(), Transform::HierarchyChangeCount()};
    if (!_searched || !(now == _stamp)) {
      _found = world.FindObjectsOfType<T>();
      _stamp = now;
      _searched = true;
    }
    return _found;
  }
  // The next Find searches anew.
  void Forget() { _searched = false; }

 private:
  struct Stamp {
    const World* world = nullptr;
    uint64_t creations = 0, activations = 0, hierarchy = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp _stamp;
  bool _searched = false;
  std::vector<T*> _found;
};

}  // namespace engine
