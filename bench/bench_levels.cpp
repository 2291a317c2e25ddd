// The authored levels' costs: one frame of a level at its start (roads probing, the loop queue
// rolling, presentation parts updating), and a whole level replayed headless from build to its
// last drive, which is what the level tests pay per level and the level checker per state.
#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/nav/nav_graph.h"
#include "engine/nav/path_agent.h"
#include "engine/nav/seeker.h"
#include "engine/physics/box_collider.h"
#include "engine/platform/json_asset.h"
#include "game/kit/scene_object_extensions.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/legal_moves.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/stage.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "game/puzzle/stage_provider.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace {

using namespace Velmora::Main;

std::filesystem::path Level(const char* name) { return engine::AssetsFolder() / "levels" / name; }

struct Lot {
  engine::HeadlessRunner runner;
  StageProvider* provider = nullptr;
  Velmora::LevelData level;
  explicit Lot(const char* file) {
    engine::Logger::SetConsoleEnabled(false);
    RegisterGameLayers();
    provider = &runner.GetWorld().CreateObject("provider").AddComponent<StageProvider>();
    level = Velmora::LevelData(MakeStageTemplate(StageDescription::Load(Level(file))));
  }
  Stage& Build() {
    Stage& stage = provider->CreateStage(level);
    stage.Initialize();
    return stage;
  }
  template <class T>
  T& Find(ParkingNo number) {
    for (T* t : runner.GetWorld().FindObjectsOfType<T>())
      if (t->GetParkingNo() == number) return *t;
    throw std::logic_error("missing " + ToString(number));
  }
};

// The finale's first frames: seven cars, the loop queue and the side road rolling up.
void BM_FinaleFrame(benchmark::State& state) {
  Lot lot("level_10.json");
  lot.Build();
  lot.runner.RunFrames(1);
  for (auto _ : state) lot.runner.RunFrames(1);
}
BENCHMARK(BM_FinaleFrame)->Unit(benchmark::kMicrosecond);

// The finale from its build to its last drive along its shortest (nine-move) solution.
void BM_FinaleReplay(benchmark::State& state) {
  Lot lot("level_10.json");
  const std::vector<std::pair<ParkingNo, ParkingNo>> moves = {
      {ParkingNo::C2, ParkingNo::E1}, {ParkingNo::B1, ParkingNo::B1}, {ParkingNo::B2, ParkingNo::B2},
      {ParkingNo::C1, ParkingNo::C1}, {ParkingNo::C2, ParkingNo::C2}, {ParkingNo::E2, ParkingNo::E1},
      {ParkingNo::A1, ParkingNo::A1}, {ParkingNo::E2, ParkingNo::E2}, {ParkingNo::E1, ParkingNo::E1}};
  bool completed = false;
  for (auto _ : state) {
    Stage& stage = lot.Build();
    for (auto [carNumber, spaceNumber] : moves) {
      CarCore& car = lot.Find<CarCore>(carNumber);
      lot.runner.RunUntil([&] { return car.IsInParking() && !car.IsMoving(); }, 600);
      ParkingSpace& space = lot.Find<ParkingSpace>(spaceNumber);
      space.Select();
      car.BeginMove(space);
      lot.runner.RunUntil([&] { return !car.IsMoving(); }, 600);
    }
    lot.runner.RunFrames(1);
    completed = stage.IsCompleted();
  }
  if (!completed) state.SkipWithError("the recorded solution did not complete the finale");
}
BENCHMARK(BM_FinaleReplay)->Unit(benchmark::kMillisecond);

// A send on the finale while three cars sent before it are still on their way (the first one
// driving on the moving layer, two waiting for their turn): what the queued car pays each frame
// to learn whether its turn has come, and the rescan and search it makes when it has.
void BM_FinaleSendBehindThreeOthers(benchmark::State& state) {
  Lot lot("level_10.json");
  Stage& stage = lot.Build();
  lot.runner.RunFrames(30);
  std::vector<CarCore*> waiting;
  for (const auto& car : stage.Cars())
    if (car && car->IsSelectable()) waiting.push_back(car.Get());
  if (waiting.size() < 4) {
    state.SkipWithError("fewer than four cars wait on the finale's lot");
    return;
  }
  std::vector<ParkingSpace*> spaces = stage.GetSceneObject().GetComponentsInChildren<ParkingSpace>(false);
  for (int i = 0; i < 3; ++i) {
    ParkingSpace& space = *spaces[static_cast<size_t>(i)];
    space.Select();
    waiting[static_cast<size_t>(i)]->BeginMove(space);
  }
  lot.runner.RunFrames(2);
  CarCore& car = *waiting[3];
  stage.Moves().Join(car);
  int driving = 0;
  for (const auto& c : stage.Cars())
    if (c && c->GetSceneObject().Layer() == kMovingCarLayer) ++driving;
  auto& world = lot.runner.GetWorld();
  auto& agent = car.GetSceneObject().GetOrAddComponent<engine::PathAgent>();
  bool turn = true;
  for (auto _ : state) {
    turn = stage.Moves().IsTurnOf(car);
    SceneObjectExtensions::SetLayerRecursively(car.GetSceneObject(), kMovingCarLayer);
    agent.destination = spaces.back()->CenterPosition();
    engine::NavGraph::ScanAll(world);
    agent.SearchPath();
    benchmark::DoNotOptimize(agent.GetSeeker().VectorPath().size());
    SceneObjectExtensions::SetLayerRecursively(car.GetSceneObject(), kCarLayer);
  }
  if (turn) state.SkipWithError("the fourth send did not wait for its turn");
  state.counters["sent_before"] = stage.Moves().Count() - 1;
  state.counters["driving"] = driving;
}
BENCHMARK(BM_FinaleSendBehindThreeOthers)->Unit(benchmark::kMillisecond);

// The finale as it stands at the start, with its graph scanning incrementally (argument 1) or
// rebuilding whole at each scan (0).
Stage& FinaleAtStart(Lot& lot, const benchmark::State& state, int frames = 30) {
  Stage& stage = lot.Build();
  for (auto* graph : stage.GetSceneObject().GetComponentsInChildren<engine::NavGraph>(false))
    graph->incremental = state.range(0) != 0;
  lot.runner.RunFrames(frames);
  return stage;
}

int WaitingCars(Stage& stage) {
  int waiting = 0;
  for (const auto& car : stage.Cars())
    if (car && car->IsInParking() && !car->IsMoving()) ++waiting;
  return waiting;
}

// The stuck check when the last car comes to rest, on the finale as it stands at the start: the
// first waiting car with a reachable free space ends it. `waiting` says how many cars wait.
void BM_FinaleStuckCheck(benchmark::State& state) {
  Lot lot("level_10.json");
  Stage& stage = FinaleAtStart(lot, state);
  bool any = false;
  for (auto _ : state) any = LegalMoves::Any(stage);
  if (!any) state.SkipWithError("the finale's start should offer a move");
  state.counters["waiting"] = WaitingCars(stage);
}
BENCHMARK(BM_FinaleStuckCheck)->Arg(0)->Arg(1)->ArgName("incremental")->Unit(benchmark::kMillisecond);

// Its worst case: no move anywhere, so every car in the parking area rescans and searches every
// free space. The first three moves of the finale's solution are played, so seven cars wait or
// stand parked, and a post stands in each free space, so none can be reached. Counters give the
// median and the 99th percentile in milliseconds.
void BM_FinaleStuckCheckWorstCase(benchmark::State& state) {
  Lot lot("level_10.json");
  Stage& stage = FinaleAtStart(lot, state);
  StageDescription finale = StageDescription::Load(Level("level_10.json"));
  for (size_t i = 0; i < 3 && i < finale.solution.size(); ++i) {
    ParkingSpace& space = lot.Find<ParkingSpace>(finale.solution[i].second);
    space.Select();
    lot.Find<CarCore>(finale.solution[i].first).BeginMove(space);
    lot.runner.RunFrames(300);
  }
  auto& world = lot.runner.GetWorld();
  for (ParkingSpace* space : stage.GetSceneObject().GetComponentsInChildren<ParkingSpace>(false)) {
    if (std::any_of(stage.Cars().begin(), stage.Cars().end(),
                    [&](const engine::Ref<CarCore>& car) { return car && car->CurrentParkingSpace() == space; }))
      continue;
    auto& post = world.CreateObject("post");
    post.SetLayer(kObstacleLayer);
    post.GetTransform().SetPosition(space->CenterPosition() + engine::Vec3(0, 0.5f, 0));
    post.AddComponent<engine::BoxCollider>().size = {0.4f, 1, 0.4f};
  }
  lot.runner.RunFrames(1);
  std::vector<double> times;
  bool any = true;
  for (auto _ : state) {
    auto begin = std::chrono::steady_clock::now();
    any = LegalMoves::Any(stage);
    std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
    state.SetIterationTime(took.count());
    times.push_back(took.count() * 1e3);
  }
  if (any) state.SkipWithError("a post in every free space should leave no move");
  std::sort(times.begin(), times.end());
  state.counters["waiting"] = WaitingCars(stage);
  state.counters["median_ms"] = times[times.size() / 2];
  state.counters["p99_ms"] = times[std::min(times.size() - 1, times.size() * 99 / 100)];
}
BENCHMARK(BM_FinaleStuckCheckWorstCase)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("incremental")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
