/*
 * Fills the given world with the splash picture: a camera, then a canvas whose stretched backdrop
 * carries two labels, and last an object with the SplashScene component, added once the picture
 * stands.
 */
#include "game/scenes/splash_scene_builder.h"

#include "engine/core/camera.h"
#include "engine/ui/canvas.h"
#include "game/scenes/ui_builder.h"
#include "game/services/splash_scene.h"

namespace Velmora::Scenes {

void BuildSplashScene(engine::World& world) {
  auto& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  // The same colour as the backdrop image below, so both paint one even surface.
  cameraObject.AddComponent<engine::Camera>().backgroundColor = {0.07f, 0.22f, 0.27f, 1};

  auto& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<engine::Canvas>();
  auto& backdrop = Stretched(world, "Backdrop", canvas);
  backdrop.GetSceneObject().AddComponent<engine::Image>().color = {0.07f, 0.22f, 0.27f, 1};
  auto& title = UiElement(world, "Title", backdrop.GetSceneObject(), {0.5f, 0.55f}, {1000, 220}, {0, 0});
  Label(world, title.GetSceneObject(), "Velmora Parking", 110, Colors::kWhite);
  // Shares the title's anchor, so the two lines stay together on any screen shape; only the -150
  // offset sets them apart.
  auto& tagline = UiElement(world, "Tagline", backdrop.GetSceneObject(), {0.5f, 0.55f}, {1000, 100}, {0, -150});
  Label(world, tagline.GetSceneObject(), "Every car has its space", 48, {0.75f, 0.9f, 0.92f, 1});

  world.CreateObject("Splash").AddComponent<Splash::SplashScene>();
}

}  // namespace Velmora::Scenes
