// The camera over the stage frame, shared by the game's scene, the level tools and benchmarks.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/world.h"

namespace Velmora {

// High above the 7 x 8 stage frame, tilted a little so the cars read as 3D on a portrait screen.
inline engine::Camera& CreateLotCamera(engine::World& world) {
  auto& object = world.CreateObject("Main Camera");
  object.SetTag("MainCamera");
  auto& camera = object.AddComponent<engine::Camera>();
  camera.backgroundColor = {0.16f, 0.2f, 0.24f, 1};
  camera.fieldOfView = 50;
  object.GetTransform().SetPosition({0, 15.5f, -4.2f});
  object.GetTransform().SetEulerAngles({75, 0, 0});
  return camera;
}

}  // namespace Velmora
