// What the game registers with the engine before the first scene: the rules of its preference
// keys, its scenes, the initialisers of the static facades (save data, inventory, haptics, sound) and of
// the engine-wide settings, and the testers' options that are registered once the first scene
// has loaded.
#include "game/scenes/register_scenes.h"

#include "engine/core/world.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"
#include "game/scenes/main_scene_builder.h"
#include "game/scenes/scene_names.h"
#include "game/scenes/splash_scene_builder.h"
#include "game/services/app_initializer.h"
#include "game/services/debug_options.h"
#include "game/services/haptic_manager.h"
#include "game/services/preference_rules.h"
#include "game/services/sound_manager.h"

namespace Velmora {

void RegisterScenes() {
  // Before anything opens the preferences, so that a damaged entry is caught on loading.
  RegisterPreferenceRules();
  SaveData::RegisterInitializer();
  Main::InventoryManager::RegisterInitializer();
  Tandri::Haptics::HapticManager::RegisterInitializer();
  SoundManager::RegisterInitializer();
  AppInitializer::RegisterInitializer();
  DebugOptions::RegisterInitializer();
  engine::World::RegisterScene(kSplashSceneName, Scenes::BuildSplashScene);
  engine::World::RegisterScene(kMainSceneName, Scenes::BuildMainScene);
}

}  // namespace Velmora
