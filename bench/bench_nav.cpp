// Navigation costs: a full rescan of the 7 x 8 lot with 30 car-sized boxes and agent radius 0.5,
// then one path search, as every move of a car does; and each part on its own. The argument is
// the cell size in thousandths of a unit.
#include "engine/app/headless_runner.h"
#include "engine/nav/nav_graph.h"
#include "engine/physics/physics.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using namespace engine;

struct Lot {
  HeadlessRunner runner;
  NavGraph* graph = nullptr;
  // Up the left aisle, round the bottom of the middle column, up the right aisle.
  Vec3 start{-1.5f, 0, -3.7f}, end{1.5f, 0, 3.7f};

  explicit Lot(float cellSize) {
    World& world = runner.GetWorld();
    graph = &world.CreateObject("graph").AddComponent<NavGraph>();
    graph->cellSize = cellSize;
    graph->agentRadius = 0.5f;
    graph->obstacleMask = 1u << 8;
    // 30 boxes of 1 x 2 in three columns of ten, overlapping like cars squeezed nose to tail and
    // each turned a little, so the footprints are many and uneven: one column against each side
    // of the lot and one in the middle, with an aisle either side of it and gaps at its ends.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> jitter(-0.1f, 0.1f), turn(-5, 5);
    for (int column = 0; column < 3; ++column)
      for (int i = 0; i < 10; ++i) {
        float x = -3.0f + 3.0f * static_cast<float>(column);
        float z = column == 1 ? -1.8f + 0.4f * static_cast<float>(i) : -3.0f + 0.667f * static_cast<float>(i);
        SceneObject& car = world.CreateObject("car");
        car.GetTransform().SetPosition({x + jitter(random), 0, z + jitter(random)});
        car.GetTransform().SetRotation(EulerToQuat({0, turn(random), 0}));
        // The collider sits on a child, as on the game's cars, on the obstacle layer.
        SceneObject& body = world.CreateObject("body", &car);
        body.SetLayer(8);
        body.GetTransform().SetLocalPosition({0, 0.5f, 0});
        body.AddComponent<BoxCollider>().size = {1, 1, 2};
      }
    Physics::SyncTransforms();
  }
};

float CellSize(const benchmark::State& state) { return static_cast<float>(state.range(0)) / 1000.0f; }

void BM_ScanAndSearch(benchmark::State& state) {
  Lot lot(CellSize(state));
  size_t points = 0;
  for (auto _ : state) {
    lot.graph->Scan();
    points = lot.graph->FindPath(lot.start, lot.end).vectorPath.size();
  }
  // A search that failed would make the figure meaningless.
  if (points < 3) state.SkipWithError("the benchmark lot has no path round the middle column");
}
BENCHMARK(BM_ScanAndSearch)->Arg(50)->Arg(75)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_ScanOnly(benchmark::State& state) {
  Lot lot(CellSize(state));
  for (auto _ : state) benchmark::DoNotOptimize(lot.graph->Scan());
}
BENCHMARK(BM_ScanOnly)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_SearchOnly(benchmark::State& state) {
  Lot lot(CellSize(state));
  lot.graph->Scan();
  for (auto _ : state) benchmark::DoNotOptimize(lot.graph->FindPath(lot.start, lot.end));
}
BENCHMARK(BM_SearchOnly)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
