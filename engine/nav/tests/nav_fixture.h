// A headless world with a navigation graph over the 7 x 8 lot, and helpers that place obstacles
// and check paths against them.
#pragma once

#include "engine/app/headless_runner.h"
#include "engine/nav/nav_graph.h"
#include "engine/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine::testing {

inline constexpr int kObstacleLayer = 8;
inline constexpr int kCarLayer = 9;
inline constexpr int kMovingCarLayer = 10;

class NavFixture : public ::testing::Test {
 public:  // table rows build their scenes through these
  NavFixture() {
    SceneObject& object = world.CreateObject("graph");
    graph = &object.AddComponent<NavGraph>();
    graph->obstacleMask = (1u << kObstacleLayer) | (1u << kCarLayer);
  }

  BoxCollider& AddBox(Vec3 position, Vec3 size, float yawDegrees = 0, int layer = kObstacleLayer) {
    SceneObject& object = world.CreateObject("box");
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetRotation(EulerToQuat({0, yawDegrees, 0}));
    object.SetLayer(layer);
    BoxCollider& box = object.AddComponent<BoxCollider>();
    box.size = size;
    return box;
  }
  SphereCollider& AddSphere(Vec3 position, float radius, int layer = kObstacleLayer) {
    SceneObject& object = world.CreateObject("ball");
    object.GetTransform().SetPosition(position);
    object.SetLayer(layer);
    SphereCollider& sphere = object.AddComponent<SphereCollider>();
    sphere.radius = radius;
    return sphere;
  }

  // Ground distance (x, z) from a point to an obstacle's true shape, worked out here rather than
  // with the graph's own footprint code.
  static float GroundDistance(const Collider& collider, Vec3 point) {
    if (collider.Kind() == ColliderKind::Sphere) {
      Sphere s = static_cast<const SphereCollider&>(collider).WorldSphere();
      return std::max(0.0f, glm::length(Vec2(point.x - s.center.x, point.z - s.center.z)) - s.radius);
    }
    OrientedBox box = static_cast<const BoxCollider&>(collider).WorldBox();  // upright boxes only
    Vec3 local = glm::conjugate(box.rotation) * (point - box.center);
    Vec2 gap(std::max(0.0f, std::abs(local.x) - box.halfExtents.x), std::max(0.0f, std::abs(local.z) - box.halfExtents.z));
    return glm::length(gap);
  }
  // The closest the path comes to the obstacle, sampled every 1 cm along its segments.
  static float Clearance(const NavPath& path, const Collider& collider) {
    float closest = INFINITY;
    for (size_t i = 1; i < path.vectorPath.size(); ++i) {
      Vec3 a = path.vectorPath[i - 1], b = path.vectorPath[i];
      int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.01f));
      for (int s = 0; s <= steps; ++s)
        closest = std::min(closest, GroundDistance(collider, a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps))));
    }
    return closest;
  }
  // Farthest distance of a path point from the straight line start-end.
  static float Deviation(const NavPath& path) {
    Vec2 a(path.vectorPath.front().x, path.vectorPath.front().z), b(path.vectorPath.back().x, path.vectorPath.back().z);
    Vec2 dir = glm::normalize(b - a);
    float worst = 0;
    for (Vec3 p : path.vectorPath) {
      Vec2 d = Vec2(p.x, p.z) - a;
      worst = std::max(worst, std::abs(d.x * dir.y - d.y * dir.x));
    }
    return worst;
  }

  HeadlessRunner runner;
  World& world = runner.GetWorld();
  NavGraph* graph = nullptr;
};

}  // namespace engine::testing
