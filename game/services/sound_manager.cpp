// The sound switch over the engine's master switch.
#include "game/services/sound_manager.h"

#include "engine/audio/audio.h"
#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "game/kit/preference_serializer.h"

namespace Velmora {

// A missing entry reads as 1, so a fresh install has sound; any value but 0 counts as on.
bool SoundManager::IsEnabled() { return engine::Preferences().GetInt(IsEnabledKey, 1) != 0; }

void SoundManager::SetIsEnabled(bool enabled) {
  // With no world there is no sound to switch, so only the preference changes and Initialize
  // applies it later.
  if (engine::World::HasCurrent()) engine::Audio::Current().SetEnabled(enabled);
  engine::Preferences().SetInt(IsEnabledKey, enabled ? 1 : 0);
  OstrelKit::Common::PreferenceSerializer::Flush();
}

void SoundManager::Initialize() {
  if (engine::World::HasCurrent()) engine::Audio::Current().SetEnabled(IsEnabled());
}

void SoundManager::RegisterInitializer() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // The flag above keeps a repeated call from adding Initialize twice.
  engine::World::AddBeforeFirstSceneLoad(Initialize);
}

}  // namespace Velmora
