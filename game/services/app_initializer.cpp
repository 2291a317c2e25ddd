/*
 * Queues the engine settings as a hook that runs before the first scene load, so
 * RegisterInitializer must be called before then. A static flag makes repeated calls harmless: the
 * hook is added once per process.
 */
#include "game/services/app_initializer.h"

#include "engine/core/world.h"
#include "engine/platform/application_info.h"
#include "engine/platform/debug_panel.h"
#include "engine/tween/tween_system.h"

namespace Velmora {

void AppInitializer::Initialize() {
  engine::World& world = engine::World::Current();
  world.SetVSyncCount(0);
  world.SetTargetFrameRate(TargetFrameRate);
  world.GetSystem<engine::TweenSystem>().SetCapacity(TweenCapacity, SequenceCapacity);
  if (engine::IsDevelopmentBuild()) engine::DebugPanel::Initialize();
}

void AppInitializer::RegisterInitializer() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  engine::World::AddBeforeFirstSceneLoad(Initialize);
}

}  // namespace Velmora
