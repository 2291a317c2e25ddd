// A headless world and helpers that put box and sphere colliders into it.
#pragma once

#include "engine/app/headless_runner.h"
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine::testing {

// Gives each test a fresh world and adds colliders to it, one new object per collider. The helpers
// return references to the components, so a test can go on to change the collider or reach its
// object and transform.
class PhysicsFixture : public ::testing::Test {
 public:  // table rows build their scenes through these
  BoxCollider& AddBox(const std::string& name, Vec3 position, Vec3 size = Vec3(1), int layer = kDefaultLayer,
                      SceneObject* parent = nullptr) {
    SceneObject& object = world.CreateObject(name, parent);
    // This is a world position even under a parent; callers that want a local offset set it
    // afterwards.
    object.GetTransform().SetPosition(position);
    object.SetLayer(layer);
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }
  SphereCollider& AddSphere(const std::string& name, Vec3 position, float radius, int layer = kDefaultLayer) {
    SceneObject& object = world.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.SetLayer(layer);
    SphereCollider& sphere = object.AddComponent<SphereCollider>();
    sphere.radius = radius;
    return sphere;
  }
  static bool Contains(const std::vector<Collider*>& found, const Collider& collider) {
    return std::find(found.begin(), found.end(), &collider) != found.end();
  }

  HeadlessRunner runner;
  // Refers into `runner`, so it must stay declared after it: members are initialised in
  // declaration order.
  World& world = runner.GetWorld();
};

}  // namespace engine::testing
