// What the game registers with the engine before the first scene: its scenes and the
// initialisers of the static facades (save data, inventory, haptics).
#include "game/scenes/register_scenes.h"

#include "engine/core/world.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"
#include "game/scenes/main_scene_builder.h"
#include "game/scenes/scene_names.h"
#include "game/services/haptic_manager.h"

namespace Velmora {

void RegisterScenes() {
  SaveData::RegisterInitializer();
  Main::InventoryManager::RegisterInitializer();
  Tandri::Haptics::HapticManager::RegisterInitializer();
  engine::World::RegisterScene(kMainSceneName, Scenes::BuildMainScene);
}

}  // namespace Velmora
