// Physics query costs among 100 colliders: the road probe (overlap sphere of radius 0.2) and a
// tap's ray cast, each including the placement of the colliders that changed before a query;
// and a probe after one collider moved among 100 or 400, the earlier full sync beside the
// current one.
#include "engine/app/headless_runner.h"
#include "engine/physics/physics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

namespace {

using namespace engine;

// 100 colliders over a 10 x 10 area (as dense for other counts): 80 % car-sized boxes at random
// headings, 20 % spheres.
struct Scene {
  HeadlessRunner runner;
  std::vector<Vec3> probes;
  std::vector<Ray> rays;
  std::vector<Transform*> movers;

  explicit Scene(int count = 100) {
    std::mt19937 random(7);
    float half = 5 * std::sqrt(static_cast<float>(count) / 100);
    std::uniform_real_distribution<float> across(-half, half), heading(0, 360), unit(0, 1);
    World& world = runner.GetWorld();
    for (int i = 0; i < count; ++i) {
      SceneObject& car = world.CreateObject("car");
      car.GetTransform().SetPosition({across(random), 0, across(random)});
      car.GetTransform().SetRotation(EulerToQuat({0, heading(random), 0}));
      // The collider sits on a child, as on the game's cars.
      SceneObject& body = world.CreateObject("body", &car);
      body.GetTransform().SetLocalPosition({0, 0.5f, 0});
      body.SetLayer(8 + i % 3);
      if (i % 5 != 4)
        body.AddComponent<BoxCollider>().size = {1, 1, 2};
      else body.AddComponent<SphereCollider>().radius = 0.4f;
      movers.push_back(&car.GetTransform());
    }
    for (int i = 0; i < 256; ++i) {
      probes.push_back({across(random), 0.5f, across(random)});
      // From a camera high above the lot, towards a point on it.
      Vec3 eye{0, 12, -8}, target{across(random), 0, across(random)};
      rays.push_back({eye, glm::normalize(target - eye)});
    }
    Physics::SyncTransforms();
  }
};

void BM_OverlapSphereAmong100(benchmark::State& state) {
  Scene scene;
  std::vector<Collider*> found;
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    Physics::OverlapSphere(scene.probes[i++ & 255], 0.2f, kAllLayers, found);
    hits += found.size();
  }
  benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_OverlapSphereAmong100);

void BM_OverlapSphereReturningAVectorAmong100(benchmark::State& state) {
  Scene scene;
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Physics::OverlapSphere(scene.probes[i++ & 255], 0.2f));
}
BENCHMARK(BM_OverlapSphereReturningAVectorAmong100);

void BM_RaycastAmong100(benchmark::State& state) {
  Scene scene;
  size_t i = 0;
  RaycastHit hit;
  for (auto _ : state) benchmark::DoNotOptimize(Physics::Raycast(scene.rays[i++ & 255], hit));
}
BENCHMARK(BM_RaycastAmong100);

// The worst case: every collider moved since the last query, so all 100 are placed again (the
// time includes moving the 100 objects).
void BM_OverlapSphereAfterEveryColliderMoved(benchmark::State& state) {
  Scene scene;
  std::vector<Collider*> found;
  size_t i = 0;
  float step = 0.001f;
  for (auto _ : state) {
    step = -step;  // back and forth, so the scene stays where the probes are
    for (Transform* t : scene.movers) t->SetLocalPosition(t->LocalPosition() + Vec3(step, 0, 0));
    Physics::OverlapSphere(scene.probes[i++ & 255], 0.2f, kAllLayers, found);
  }
}
BENCHMARK(BM_OverlapSphereAfterEveryColliderMoved);

// What a road probe costs while one car drives: it moved since the last probe (by a car's step in
// one frame at road speed), the rest did not.
void BM_OverlapSphereAfterOneColliderMoved(benchmark::State& state) {
  Scene scene(static_cast<int>(state.range(0)));
  PhysicsWorld::Of(scene.runner.GetWorld()).SetFullSync(state.range(1) == 0);
  std::vector<Collider*> found;
  size_t i = 0;
  float step = 5.0f / 30;
  Transform& driver = *scene.movers.front();
  for (auto _ : state) {
    step = -step;
    driver.SetLocalPosition(driver.LocalPosition() + Vec3(step, 0, 0));
    Physics::OverlapSphere(scene.probes[i++ & 255], 0.2f, kAllLayers, found);
  }
}
BENCHMARK(BM_OverlapSphereAfterOneColliderMoved)->ArgsProduct({{100, 400}, {0, 1}})->ArgNames({"colliders", "new"});

}  // namespace
