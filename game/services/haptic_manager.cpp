// The haptics facade over the device's player.
#include "game/services/haptic_manager.h"

#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "game/kit/preference_serializer.h"
#include "engine/platform/sdk/haptics_player.h"

namespace Tandri::Haptics {

// Passes presets to the device's player and keeps the on/off switch in both the player and the
// preferences. The stored switch counts as on until it is first written. Initialize copies it to
// the player before the first scene, and SetIsEnabled later changes both. Play does not read the
// switch itself.
int HapticTypeExtensions::GetPresetType(HapticType type) {
  int value = static_cast<int>(type);
  return value >= 0 && value <= 8 ? value : engine::sdk::HapticsPlayer::kNoPreset;
}

bool HapticManager::IsEnabled() { return engine::Preferences().GetInt(IsEnabledKey, 1) != 0; }

void HapticManager::SetIsEnabled(bool enabled) {
  engine::sdk::HapticsPlayer::SetEnabled(enabled);
  engine::Preferences().SetInt(IsEnabledKey, enabled ? 1 : 0);
  OstrelKit::Common::PreferenceSerializer::Flush();
}

bool HapticManager::IsSupported() { return engine::sdk::HapticsPlayer::IsSupported(); }

void HapticManager::Play(HapticType type) { engine::sdk::HapticsPlayer::PlayPreset(HapticTypeExtensions::GetPresetType(type)); }

void HapticManager::Initialize() { engine::sdk::HapticsPlayer::SetEnabled(IsEnabled()); }

void HapticManager::RegisterInitializer() {
  static bool registered = false;
  // Repeated calls must not add Initialize to the world's start-up callbacks again.
  if (registered) return;
  registered = true;
  engine::World::AddBeforeFirstSceneLoad(Initialize);
}

}  // namespace Tandri::Haptics
