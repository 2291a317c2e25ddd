// Costs of the car presentation and the particle pool: a whole frame of a busy lot (20 cars
// with renderer, particle player and gizmo, 30 spaces, an emotion every few frames), a tap that
// selects a car and lights the hints of its number's spaces, and one pooled emotion from play to
// its return.
#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/fx/particle_system.h"
#include "game/puzzle/car_gizmos.h"
#include "game/puzzle/car_materials.h"
#include "game/puzzle/car_outline.h"
#include "game/puzzle/car_particle_player.h"
#include "game/puzzle/car_renderer.h"
#include "game/puzzle/parking_space.h"
#include "game/ui/particle_effects.h"
#include "game/ui/particle_provider.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace Velmora::Main;

// `world` is a reference into `runner`, so `runner` has to stay declared above it. `cars` and
// `spaces` are plain pointers to components that live on the world's objects, usable only while
// those objects exist.
struct Lot {
  engine::HeadlessRunner runner;
  engine::World& world = runner.GetWorld();
  std::vector<CarCore*> cars;
  std::vector<ParkingSpace*> spaces;

  Lot() {
    world.CreateObject("Particle Provider")
        .AddComponent<Wirra::Game::ParticleProvider>(Velmora::ParticleEffects::EmotionParticleInfos());
    auto materials = std::make_shared<Velmora::CarMaterials>(
        std::vector<engine::Material>{{"Achieved", {0, 1, 0, 1}, ""}, {"Pending", {1, 0, 0, 1}, ""}});
    // Six columns by five rows, numbers 1 to 10 dealt three times over: space 13 stands at x -2, z
    // 0 with number 4, as do spaces 3 and 23 elsewhere.
    for (int i = 0; i < 30; ++i) {
      auto& object = world.CreateObject("Space");
      object.GetTransform().SetPosition({static_cast<float>(i % 6) - 3.0f, 0, static_cast<float>(i / 6) - 2.0f});
      auto& space = object.AddComponent<ParkingSpace>();
      space.SetParkingNo(static_cast<ParkingNo>(i % 10 + 1));
      auto& hintObject = world.CreateObject("Hint", &object);
      // Kept inactive until the settings are in, so the particle system first becomes active with
      // the hint's settings, not its defaults.
      hintObject.SetActive(false);
      auto& hint = hintObject.AddComponent<engine::ParticleSystem>();
      hint.settings = Velmora::ParticleEffects::Hint();
      hintObject.SetActive(true);
      space.SetHintParticle(&hint);
      spaces.push_back(&space);
    }
    // Five columns by four rows, each number on two cars: car 7 stands at x 0, z 1 with number 8,
    // and so does car 17 two rows on.
    for (int i = 0; i < 20; ++i) {
      auto& object = world.CreateObject("Car");
      object.GetTransform().SetPosition({static_cast<float>(i % 5) - 2.0f, 0, static_cast<float>(i / 5)});
      auto& core = object.AddComponent<CarCore>();
      core.SetParkingNo(static_cast<ParkingNo>(i % 10 + 1));
      auto& body = world.CreateObject("Body", &object).AddComponent<engine::MeshRenderer>();
      auto& label = world.CreateObject("Number", &object).AddComponent<engine::WorldText>();
      auto& outline = object.AddComponent<CarOutline>();
      auto& renderer = object.AddComponent<CarRenderer>();
      renderer.SetOutline(&outline);
      renderer.SetMeshRenderer(&body);
      renderer.SetCarMaterials(materials);
      renderer.SetNumberLabel(&label);
      object.AddComponent<CarParticlePlayer>();
      object.AddComponent<CarGizmos>();
      // Comes after the renderer, particle player and gizmo are attached, so they are all present
      // when the car enters.
      core.OnEntrance();
      cars.push_back(&core);
    }
    // First-frame work is done here, outside the timed loops.
    runner.RunFrames(2);
  }
};

void BM_PresentationFrame(benchmark::State& state) {
  Lot lot;
  size_t frame = 0;
  for (auto _ : state) {
    // Every third frame a car ends a move somewhere: one emotion from the pool.
    if (frame % 3 == 0) {
      // Both list sizes are multiples of ten, so car and space share a number: frame 33 pairs car
      // 13 with space 3, both number 4. No frame runs between begin and end, so no driving is
      // timed.
      CarCore& car = *lot.cars[frame % lot.cars.size()];
      car.BeginMove(*lot.spaces[frame % lot.spaces.size()]);
      car.EndMove();
    }
    lot.runner.RunFrames(1);
    ++frame;
  }
}
BENCHMARK(BM_PresentationFrame);

void BM_SelectAndUnselectWithHints(benchmark::State& state) {
  Lot lot;
  CarCore& car = *lot.cars[3];
  // Unselecting puts the car back for the next pass. No frame runs in this loop, so the time is
  // that of the two calls alone.
  for (auto _ : state) {
    car.Select();
    car.Unselect();
  }
}
BENCHMARK(BM_SelectAndUnselectWithHints);

void BM_PooledEmotionPlayToReturn(benchmark::State& state) {
  engine::HeadlessRunner runner;
  auto& provider = runner.GetWorld()
                       .CreateObject("Particle Provider")
                       .AddComponent<Wirra::Game::ParticleProvider>(Velmora::ParticleEffects::EmotionParticleInfos());
  const auto* pool = provider.FindPool("Happy");
  for (auto _ : state) {
    provider.PlayParticle("Happy", {1, 1, 1});
    // Waiting for the active count to reach zero means each play starts with every instance back
    // in the pool.
    runner.RunUntil([&] { return pool->Pool().CountActive() == 0; }, 120);
  }
  state.counters["instances"] = pool->Pool().CountAll();
  // The world's frame count divided by the iterations: 3,000 frames over 100 plays would read 30.
  // No frame is run before the loop, so none distorts it.
  state.counters["frames/play"] =
      benchmark::Counter(static_cast<double>(runner.GetWorld().FrameCount()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PooledEmotionPlayToReturn);

}  // namespace
