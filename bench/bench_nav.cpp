// Navigation costs: a scan from nothing of the 7 x 8 lot with 30 car-sized boxes and agent
// radius 0.5, then one path search; and each part on its own. The first argument is the cell
// size in thousandths of a unit. Then a car's move as the game makes it, on the 7 x 8 lot
// and on a 30 x 30 one, with the incremental scan and with the whole rebuild side by side.
#include "engine/app/headless_runner.h"
#include "engine/nav/nav_graph.h"
#include "engine/physics/physics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

using namespace engine;

struct Lot {
  HeadlessRunner runner;
  NavGraph* graph = nullptr;
  // Up the left aisle, round the bottom of the middle column, up the right aisle.
  Vec3 start{-1.5f, 0, -3.7f}, end{1.5f, 0, 3.7f};
  std::vector<BoxCollider*> cars;

  explicit Lot(float cellSize) : Lot(cellSize, 1) {}

  // `scale` lots of 7 x 8 side by side each way: 30 boxes in three columns on each.
  Lot(float cellSize, int scale) {
    World& world = runner.GetWorld();
    graph = &world.CreateObject("graph").AddComponent<NavGraph>();
    graph->cellSize = cellSize;
    graph->agentRadius = 0.5f;
    graph->obstacleMask = 1u << 8;
    const auto lots = static_cast<float>(scale);
    graph->groundMin = Vec2(-3.5f, -4) * lots;
    graph->groundMax = Vec2(3.5f, 4) * lots;
    const Vec2 first = Vec2(-3.5f, -4) * (lots - 1);
    start += Vec3(first.x, 0, first.y);
    end -= Vec3(first.x, 0, first.y);
    // 30 boxes of 1 x 2 in three columns of ten, overlapping like cars squeezed nose to tail and
    // each turned a little, so the footprints are many and uneven: one column against each side
    // of the lot and one in the middle, with an aisle either side of it and gaps at its ends.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> jitter(-0.1f, 0.1f), turn(-5, 5);
    for (int lotX = 0; lotX < scale; ++lotX)
      for (int lotZ = 0; lotZ < scale; ++lotZ)
        for (int column = 0; column < 3; ++column)
          for (int i = 0; i < 10; ++i) {
            float x = first.x + 7.0f * static_cast<float>(lotX) - 3.0f + 3.0f * static_cast<float>(column);
            float z = first.y + 8.0f * static_cast<float>(lotZ) +
                      (column == 1 ? -1.8f + 0.4f * static_cast<float>(i) : -3.0f + 0.667f * static_cast<float>(i));
            SceneObject& car = world.CreateObject("car");
            car.GetTransform().SetPosition({x + jitter(random), 0, z + jitter(random)});
            car.GetTransform().SetRotation(EulerToQuat({0, turn(random), 0}));
            // The collider sits on a child, as on the game's cars, on the obstacle layer.
            SceneObject& body = world.CreateObject("body", &car);
            body.SetLayer(8);
            body.GetTransform().SetLocalPosition({0, 0.5f, 0});
            auto& box = body.AddComponent<BoxCollider>();
            box.size = {1, 1, 2};
            cars.push_back(&box);
          }
    Physics::SyncTransforms();
  }
};

float CellSize(const benchmark::State& state) { return static_cast<float>(state.range(0)) / 1000.0f; }

// A scan from nothing, then the search: every scan of the whole rebuild (second argument 0),
// and the first scan of an incremental graph (1), as a freshly built stage makes it.
void BM_ScanAndSearch(benchmark::State& state) {
  Lot lot(CellSize(state));
  lot.graph->incremental = state.range(1) != 0;
  size_t points = 0;
  for (auto _ : state) {
    lot.graph->cellSize = CellSize(state) * (lot.graph->cellSize == CellSize(state) ? 1.0001f : 1.0f);
    lot.graph->Scan();  // the new cell size starts the incremental graph afresh
    points = lot.graph->FindPath(lot.start, lot.end).vectorPath.size();
  }
  // A search that failed would make the figure meaningless.
  if (points < 3) state.SkipWithError("the benchmark lot has no path round the middle column");
}
BENCHMARK(BM_ScanAndSearch)
    ->ArgsProduct({{50, 75, 100}, {0, 1}})
    ->ArgNames({"cell", "incremental"})
    ->Unit(benchmark::kMicrosecond);

// A scan from nothing alone, the same two ways.
void BM_ScanOnly(benchmark::State& state) {
  Lot lot(CellSize(state));
  lot.graph->incremental = state.range(1) != 0;
  for (auto _ : state) {
    lot.graph->cellSize = CellSize(state) * (lot.graph->cellSize == CellSize(state) ? 1.0001f : 1.0f);
    benchmark::DoNotOptimize(lot.graph->Scan());
  }
}
BENCHMARK(BM_ScanOnly)
    ->ArgsProduct({{50, 100}, {0, 1}})
    ->ArgNames({"cell", "incremental"})
    ->Unit(benchmark::kMicrosecond);

// The search alone, on the whole rebuild's graph (0) and on the tiled one (1).
void BM_SearchOnly(benchmark::State& state) {
  Lot lot(CellSize(state));
  lot.graph->incremental = state.range(1) != 0;
  lot.graph->Scan();
  for (auto _ : state) benchmark::DoNotOptimize(lot.graph->FindPath(lot.start, lot.end));
}
BENCHMARK(BM_SearchOnly)
    ->ArgsProduct({{50, 100}, {0, 1}})
    ->ArgNames({"cell", "incremental"})
    ->Unit(benchmark::kMicrosecond);

// One car's move as the game makes it, timed alone: the car leaves the obstacles, the graph is
// rescanned and the path searched; then (untimed) the car parks half a unit along its column, so
// the next move's scan sees one car gone and the one before it parked somewhere new. Arguments:
// lots per side (1: the 7 x 8 lot, 4: 28 x 32, about 30 x 30) and 1 for the incremental scan,
// 0 for the whole rebuild. Counters give the median and the 99th percentile in microseconds.
void BM_CarMove(benchmark::State& state) {
  Lot lot(0.075f, static_cast<int>(state.range(0)));
  lot.graph->incremental = state.range(1) != 0;
  lot.graph->Scan();
  std::vector<double> times;
  size_t next = 0, points = 0;
  for (auto _ : state) {
    BoxCollider* car = lot.cars[next];
    Collider* moving[] = {car};
    Vec3 from = car->GetTransform().Position();
    auto begin = std::chrono::steady_clock::now();
    lot.graph->Scan(moving);
    points = lot.graph->FindPath(from, lot.end).vectorPath.size();
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    state.SetIterationTime(took.count());
    times.push_back(took.count() * 1e6);
    Transform& parent = *car->GetTransform().Parent();
    parent.SetPosition(parent.Position() + Vec3(0, 0, (times.size() / lot.cars.size()) % 2 ? -0.5f : 0.5f));
    Physics::SyncTransforms();
    next = (next + 7) % lot.cars.size();
  }
  if (points < 2) state.SkipWithError("the move found no path");
  std::sort(times.begin(), times.end());
  state.counters["median_us"] = times[times.size() / 2];
  state.counters["p99_us"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}
BENCHMARK(BM_CarMove)
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->ArgNames({"lots", "incremental"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
