// One frame of the real scene "Main" in a level whose four roads hold 20, 100, 200 or 400 queued
// cars (the benchmark stage's roads stretched to hold them), timed frame by frame for the median
// and the 99th percentile. Each size runs the earlier way (`new:0`: every query compares every
// collider and re-places them all once anything moved, every cart places its object every
// frame, the camera's framing searches the scene for the stage every frame) and the current one
// (`new:1`) side by side.
#include "engine/path/dolly_cart.h"
#include "engine/physics/physics_world.h"
#include "fresh_game.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "game/scenes/lot_framing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

using namespace Velmora::Main;

// The twenty-car stage with `cars` spread over its four roads, each road long enough for its
// queue: its first waypoint pushed back along the road's direction.
StageDescription Queues(int cars) {
  StageDescription stage =
      StageDescription::Load(std::filesystem::path(VELMORA_BENCH_DIR) / "stages" / "twenty_cars.json");
  const int perRoad = cars / static_cast<int>(stage.roads.size());
  int number = 0;
  for (RoadDescription& road : stage.roads) {
    road.cars.resize(static_cast<size_t>(perRoad));
    for (CarDescription& car : road.cars) car.number = static_cast<ParkingNo>(1 + number++ % 30);
    engine::Vec3 entry = road.points[1];
    road.points[0] = entry + glm::normalize(road.points[0] - entry) * (static_cast<float>(perRoad) * 1.7f + 2.0f);
  }
  return stage;
}

void SetEarlierWay(engine::World& world, bool earlier) {
  engine::PhysicsWorld::Of(world).SetFullSync(earlier);
  engine::DollyCart::SetPlaceEveryFrame(earlier);
  Velmora::LotFraming::SetSearchEveryFrame(earlier);
}

void BM_MainSceneFrameWithQueuedCars(benchmark::State& state) {
  const int cars = static_cast<int>(state.range(0));
  const bool earlier = state.range(1) == 0;
  Velmora::Bench::FreshGame game;
  engine::World& world = game.runner->GetWorld();
  game.player->Controller()._levelMaster = std::make_shared<Velmora::LevelMaster>(
      std::vector<Velmora::LevelData>{Velmora::LevelData(MakeStageTemplate(Queues(cars)))}, 1);
  if (!game.PressPlay()) {
    state.SkipWithError("the level never started");
    return;
  }
  // The front cars reach the lot, the rest wait behind them: a lot in play with its queues.
  game.runner->RunSeconds(3);
  SetEarlierWay(world, earlier);
  game.runner->RunFrames(5);
  std::vector<double> micros;
  micros.reserve(static_cast<size_t>(state.max_iterations));
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    game.runner->RunFrames(1);
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  SetEarlierWay(world, false);
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["cars"] = static_cast<double>(world.FindObjectsOfType<CarCore>().size());
}
BENCHMARK(BM_MainSceneFrameWithQueuedCars)
    ->Args({20, 0})
    ->Args({20, 1})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({400, 0})
    ->Args({400, 1})
    ->ArgNames({"cars", "new"})
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
