// Layer and tag changes over a whole object tree, and searches for components by interface.
#pragma once

#include "engine/core/world.h"

#include <string>
#include <vector>

class SceneObjectExtensions {
 public:
  // The object first, then every descendant depth first, inactive ones included.
  static void SetLayerRecursively(engine::SceneObject& object, int layer) {
    object.Walk(true, [layer](engine::SceneObject& o) {
      o.SetLayer(layer);
      return true;
    });
  }
  static void SetTagRecursively(engine::SceneObject& object, const std::string& tag) {
    object.Walk(true, [&tag](engine::SceneObject& o) {
      o.SetTag(tag);
      return true;
    });
  }

  // The first component on an active object in the loaded scenes that implements T, or null.
  template <class T>
  static T* FindObjectOfInterface() {
    return engine::World::Current().FindObjectOfType<T>(false);
  }
  // Every such component, in the world's search order.
  template <class T>
  static std::vector<T*> FindObjectsOfInterface() {
    return engine::World::Current().FindObjectsOfType<T>(false);
  }
};
