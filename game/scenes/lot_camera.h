// The camera over the stage, shared by the game's scene, the level tools and benchmarks.
#pragma once

#include "engine/core/camera.h"
#include "engine/core/world.h"
#include "game/scenes/lot_framing.h"

namespace Velmora {

// What the in-game screen's header and bottom buttons cover, in canvas units: the lot is framed
// in the rest of the screen.
inline constexpr ScreenInsets kLotScreenInsets{225, 305, 20};

// High above the stage, tilted a little so the cars read as 3D; it frames each new stage so the
// whole lot fits the free part of the screen, whatever the screen's shape.
inline engine::Camera& CreateLotCamera(engine::World& world) {
  auto& object = world.CreateObject("Main Camera");
  object.SetTag("MainCamera");
  auto& camera = object.AddComponent<engine::Camera>();
  camera.backgroundColor = {0.37f, 0.62f, 0.29f, 1};  // the grass, should the ground ever end
  camera.fieldOfView = 50;
  object.GetTransform().SetPosition({0, 15.5f, -4.2f});
  object.GetTransform().SetEulerAngles({75, 0, 0});
  object.AddComponent<LotFraming>().insets = kLotScreenInsets;
  return camera;
}

}  // namespace Velmora
