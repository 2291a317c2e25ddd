// Puzzle costs: a frame of road updates and probes with twenty queued cars, and one car move's
// graph rescan plus path search.
#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/nav/nav_graph.h"
#include "engine/nav/path_agent.h"
#include "engine/nav/seeker.h"
#include "game/kit/scene_object_extensions.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/road.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "game/puzzle/stage_provider.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Velmora::Main;

std::filesystem::path Stage(const char* name) { return std::filesystem::path(VELMORA_BENCH_DIR) / "stages" / name; }

struct Lot {
  engine::HeadlessRunner runner;
  Velmora::LevelData level;
  Velmora::Main::Stage* stage = nullptr;
  explicit Lot(const std::filesystem::path& file) {
    engine::Logger::SetConsoleEnabled(false);
    RegisterGameLayers();
    auto& provider = runner.GetWorld().CreateObject("provider").AddComponent<StageProvider>();
    level = Velmora::LevelData(MakeStageTemplate(StageDescription::Load(file)));
    stage = &provider.CreateStage(level);
    stage->Initialize();
  }
};

// Twenty cars held in queues: every frame each road probes ahead of every one of its cars.
void BM_FrameWithTwentyQueuedCars(benchmark::State& state) {
  Lot lot(Stage("twenty_cars.json"));
  lot.runner.RunFrames(60);  // front cars in the lot, the rest queued behind them
  int onRoads = 0;
  for (Road* road : lot.runner.GetWorld().FindObjectsOfType<Road>()) onRoads += static_cast<int>(road->Carts().size());
  for (auto _ : state) lot.runner.RunFrames(1);
  state.counters["cars_on_roads"] = onRoads;
}
BENCHMARK(BM_FrameWithTwentyQueuedCars)->Unit(benchmark::kMicrosecond);

// What a tap on a space costs before the drive starts: the car leaves the obstacle layers, the
// graph is rescanned with every other car where it stands, and the path is searched. Argument:
// 1 for the incremental scan, 0 for the whole rebuild. The same car searches every time, so
// after the first scan the incremental graph finds nothing changed: its figure is the cost of
// looking for changes plus the search (bench_nav's BM_CarMove has cars that do move).
void BM_CarMoveRescanAndSearch(benchmark::State& state) {
  Lot lot(Stage("twenty_cars.json"));
  auto& world = lot.runner.GetWorld();
  for (engine::NavGraph* graph : world.FindObjectsOfType<engine::NavGraph>()) graph->incremental = state.range(0) != 0;
  lot.runner.RunFrames(60);
  CarCore* car = nullptr;
  for (CarCore* c : world.FindObjectsOfType<CarCore>())
    if (c->IsInParking()) car = c;
  ParkingSpace* space = world.FindObjectsOfType<ParkingSpace>().back();
  auto& agent = car->GetSceneObject().GetOrAddComponent<engine::PathAgent>();
  for (auto _ : state) {
    SceneObjectExtensions::SetLayerRecursively(car->GetSceneObject(), kMovingCarLayer);
    agent.destination = space->CenterPosition();
    engine::NavGraph::ScanAll(world);
    agent.SearchPath();
    benchmark::DoNotOptimize(agent.GetSeeker().VectorPath().size());
    SceneObjectExtensions::SetLayerRecursively(car->GetSceneObject(), kCarLayer);
  }
}
BENCHMARK(BM_CarMoveRescanAndSearch)->Arg(0)->Arg(1)->ArgName("incremental")->Unit(benchmark::kMicrosecond);

}  // namespace
