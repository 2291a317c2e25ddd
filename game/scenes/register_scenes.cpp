// The scene builders. "Main" holds only its camera rig for now; the lot, the screens and the
// game controller join it as they are built.
#include "game/scenes/register_scenes.h"

#include "engine/core/world.h"
#include "game/scenes/scene_names.h"

namespace Velmora {

void RegisterScenes() {
  engine::World::RegisterScene(kMainSceneName, [](engine::World& world) {
    auto& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    // High above the middle of the 7 x 8 stage frame, looking straight down.
    camera.GetTransform().SetPosition({0, 12, 0});
    camera.GetTransform().SetEulerAngles({90, 0, 0});
  });
}

}  // namespace Velmora
