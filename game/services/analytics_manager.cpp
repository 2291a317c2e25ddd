// Reporting through the analytics service, de-duplicated by high-water marks in the preferences.
#include "game/services/analytics_manager.h"

#include "engine/platform/preference_store.h"
#include "game/kit/preference_serializer.h"
#include "engine/platform/sdk/analytics_service.h"
#include "game/progression/save_data.h"

#include <stdexcept>

namespace Velmora {
namespace {

constexpr int kActionRewardReceived = 4;
constexpr int kAdTypeRewardedVideo = 2;

// True (and the mark raised) when `level` is above the highest level stored under `key`.
bool RaiseMark(const char* key, int level) {
  auto& preferences = engine::Preferences();
  // With a stored mark of 5, level 5 is refused and level 6 passes. The default of 0 means that
  // level 0 or below never passes.
  if (level <= preferences.GetInt(key, 0)) return false;
  // The mark takes the level itself, not the next step: going from 5 straight to 9 also silences
  // 6, 7 and 8.
  preferences.SetInt(key, level);
  // Flushed before the caller sends its event, so a level whose sending fails is not reported
  // again.
  OstrelKit::Common::PreferenceSerializer::Flush();
  return true;
}

}  // namespace

void AnalyticsManager::SendLevelStartEvent(int level) {
  // Start and completion keep separate marks, so reporting one never blocks the other.
  if (!RaiseMark(LevelStartKey, level)) return;
  engine::sdk::AnalyticsService::ProgressionEvent(engine::sdk::ProgressionStatus::Start, std::to_string(level));
}

void AnalyticsManager::SendLevelCompleteEvent(int level, int score) {
  if (!RaiseMark(LevelCompleteKey, level)) return;
  engine::sdk::AnalyticsService::ProgressionEvent(engine::sdk::ProgressionStatus::Complete, std::to_string(level),
                                                  &score);
}

void AnalyticsManager::SendLevelFailedEvent(int level, int /*score*/) {
  engine::sdk::AnalyticsService::ProgressionEvent(engine::sdk::ProgressionStatus::Fail, std::to_string(level));
}

void AnalyticsManager::SendAdRewardReceiveEvent(const std::string& placement) {
  engine::sdk::AnalyticsService::AdEvent(kActionRewardReceived, kAdTypeRewardedVideo, "unknown", placement);
  std::string installTime = SaveData::InstallTime();
  // Checked because size() is unsigned, and subtracting 2 from a shorter length would wrap around.
  // The advertising event above has already gone out when this throws.
  if (installTime.size() < 2)
    throw std::out_of_range("SendAdRewardReceiveEvent: the save data has no install time yet");
  // Drops the last two characters of the install time: "2024031517" becomes "20240315".
  engine::sdk::AnalyticsService::DesignEvent(std::string(AdRewardReceiveEvent) + ":" +
                                             installTime.substr(0, installTime.size() - 2) + ":" + placement);
}

void AnalyticsManager::SendPowerUpUseEvent(const std::string& powerUp, int level) {
  engine::sdk::AnalyticsService::DesignEvent(std::string(PowerUpUseEvent) + ":" + powerUp + ":" +
                                             std::to_string(level));
}

}  // namespace Velmora
