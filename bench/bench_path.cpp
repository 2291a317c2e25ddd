// Smooth path costs on the roads' hot paths: a position looked up by distance (every car's probe
// ahead does one each frame), a frame of 20 dolly carts riding a road, and rebuilding the
// distance table after the waypoints change.
#include "engine/app/headless_runner.h"
#include "engine/path/dolly_cart.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// A winding road of 12 waypoints under a stage object, like a level's.
engine::SmoothPath& MakeRoad(engine::World& world, bool looped) {
  auto& stage = world.CreateObject("stage");
  stage.GetTransform().SetEulerAngles({0, 30, 0});
  auto& road = world.CreateObject("road", &stage).AddComponent<engine::SmoothPath>();
  std::vector<engine::PathWaypoint> points;
  for (int i = 0; i < 12; ++i) {
    float a = static_cast<float>(i) * 0.6f;
    points.push_back({{4.0f * std::cos(a), 0.0f, 3.0f * std::sin(a) + static_cast<float>(i)}, 0});
  }
  road.SetWaypoints(points);
  road.SetLooped(looped);
  return road;
}

void BM_EvaluatePositionByDistance(benchmark::State& state) {
  engine::HeadlessRunner runner;
  engine::SmoothPath& road = MakeRoad(runner.GetWorld(), false);
  const float length = road.PathLength();
  float d = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(road.EvaluatePosition(d, engine::PathUnits::Distance));
    d += 0.37f;
    if (d > length) d -= length;
  }
}
BENCHMARK(BM_EvaluatePositionByDistance);

// One frame of 20 carts driving round a looped road (the frame's own overhead included).
void BM_FrameWith20DollyCarts(benchmark::State& state) {
  engine::HeadlessRunner runner;
  engine::World& world = runner.GetWorld();
  engine::SmoothPath& road = MakeRoad(world, true);
  for (int i = 0; i < 20; ++i) {
    auto& cart = world.CreateObject("car", &road.GetSceneObject()).AddComponent<engine::DollyCart>();
    cart.path = &road;
    cart.speed = 5;
    cart.SetCartPosition(static_cast<float>(i) * 2.0f);
  }
  runner.RunFrames(2);
  for (auto _ : state) runner.RunFrames(1);
}
BENCHMARK(BM_FrameWith20DollyCarts)->Unit(benchmark::kMicrosecond);

void BM_RebuildDistanceTable(benchmark::State& state) {
  engine::HeadlessRunner runner;
  engine::SmoothPath& road = MakeRoad(runner.GetWorld(), false);
  for (auto _ : state) {
    road.InvalidateDistanceCache();
    benchmark::DoNotOptimize(road.PathLength());
  }
}
BENCHMARK(BM_RebuildDistanceTable)->Unit(benchmark::kMicrosecond);

}  // namespace
