// The preference keys of the services with the values their owners write.
#include "game/services/preference_rules.h"

#include "engine/platform/device_id.h"
#include "engine/platform/preference_store.h"
#include "game/services/analytics_manager.h"
#include "game/services/game_analytics_sdk.h"
#include "game/services/haptic_manager.h"
#include "game/services/max_sdk.h"
#include "game/services/sound_settings.h"

#include <limits>
#include <string>

namespace Velmora {
namespace {

// The generated user identifiers; empty is what a service reads as "none yet" and replaces.
bool IsEmptyOrHexId(const std::string& text) { return text.empty() || engine::IsIdentifierText(text); }

}  // namespace

engine::KeyRules PreferenceRules() {
  constexpr int kHighestLevel = std::numeric_limits<int>::max();
  return {
      engine::IntRule(AnalyticsManager::LevelStartKey, 0, kHighestLevel),
      engine::IntRule(AnalyticsManager::LevelCompleteKey, 0, kHighestLevel),
      engine::StringRule(Tandri::ThirdPartySdk::GameAnalyticsSdk::CustomIdKey, IsEmptyOrHexId,
                         "empty or 32 lowercase hex digits"),
      engine::StringRule(Tandri::ThirdPartySdk::MaxSdk::UserIdKey, IsEmptyOrHexId, "empty or 32 lowercase hex digits"),
      engine::IntRule(Tandri::Haptics::HapticManager::IsEnabledKey, 0, 1),
      engine::IntRule(SoundSettings::IsEnabledKey, 0, 1),
  };
}

void RegisterPreferenceRules() { engine::SetPreferenceRules(PreferenceRules()); }

}  // namespace Velmora
