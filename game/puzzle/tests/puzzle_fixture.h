// A headless world with the stage of a test stage file built through the real loader, provider
// and navigation, plus helpers to find its cars and spaces and to send cars to spaces.
#pragma once

#include "engine/app/headless_runner.h"
#include "engine/core/camera.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/car_dolly_cart.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/parking_space.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "game/puzzle/stage_provider.h"

#include <gtest/gtest.h>

namespace Velmora::Main::testing {

inline std::filesystem::path TestStage(const std::string& name) {
  return std::filesystem::path(VELMORA_SOURCE_DIR) / "game/puzzle/tests/stages" / name;
}

class PuzzleFixture : public ::testing::Test {
 protected:
  PuzzleFixture() {
    RegisterGameLayers();
    auto& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<engine::Camera>();
    cameraObject.GetTransform().SetPosition({0, 15, -4});
    cameraObject.GetTransform().SetEulerAngles({75, 0, 0});
    provider = &world.CreateObject("Stage Provider").AddComponent<StageProvider>();
  }

  Stage& Load(const std::filesystem::path& file) {
    level = LevelData(MakeStageTemplate(StageDescription::Load(file)));
    Stage& stage = provider->CreateStage(level);
    stage.Initialize();
    return stage;
  }

  CarCore& Car(ParkingNo number) {
    for (CarCore* car : world.FindObjectsOfType<CarCore>())
      if (car->GetParkingNo() == number) return *car;
    throw std::logic_error("no car " + ToString(number));
  }
  ParkingSpace& Space(ParkingNo number) {
    for (ParkingSpace* space : world.FindObjectsOfType<ParkingSpace>())
      if (space->GetParkingNo() == number) return *space;
    throw std::logic_error("no space " + ToString(number));
  }
  // What the game controller does when a space is tapped with a car selected.
  void Send(CarCore& car, ParkingSpace& space) {
    space.Select();
    car.BeginMove(space);
  }
  // Steps until the car has stopped moving; false if it still moves after maxFrames.
  bool WaitUntilParked(CarCore& car, int maxFrames = 600) {
    return runner.RunUntil([&] { return !car.IsMoving(); }, maxFrames);
  }

  engine::HeadlessRunner runner;
  engine::World& world = runner.GetWorld();
  StageProvider* provider = nullptr;
  LevelData level;
};

}  // namespace Velmora::Main::testing
