// The preferences file (and its backup) opened with the services' rules, read through every key
// the game keeps there, as a record too, and flushed again.
#include "fuzz/fuzz_support.h"

#include <limits>

#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "game/kit/preference_serializer.h"
#include "game/services/analytics_manager.h"
#include "game/services/game_analytics_sdk.h"
#include "game/services/haptic_manager.h"
#include "game/services/max_sdk.h"
#include "game/services/preference_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace velmora_fuzz;
  static const bool registered = (Velmora::RegisterPreferenceRules(), true);
  (void)registered;
  InstallWithBackup("preferences", "preferences.json", data, size);

  engine::ResetPreferences();
  auto& preferences = engine::Preferences();
  for (const char* key : {Velmora::AnalyticsManager::LevelStartKey, Velmora::AnalyticsManager::LevelCompleteKey,
                          Tandri::Haptics::HapticManager::IsEnabledKey}) {
    // Changed, so that the flush below has something to write (any int may be stored there).
    const int value = preferences.GetInt(key);
    preferences.SetInt(key, value == std::numeric_limits<int>::max() ? 0 : value + 1);
  }
  for (const char* key :
       {Tandri::ThirdPartySdk::MaxSdk::UserIdKey, Tandri::ThirdPartySdk::GameAnalyticsSdk::CustomIdKey}) {
    (void)preferences.GetString(key);
    (void)OstrelKit::Common::PreferenceSerializer::GetData<nlohmann::json>(key, nullptr);
  }
  if (!OstrelKit::Common::PreferenceSerializer::Flush()) Defect("a flush to a writable folder failed");
  return 0;
}
