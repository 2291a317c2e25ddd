// Analytics start and consent.
#include "game/services/game_analytics_sdk.h"

#include "engine/core/world.h"
#include "engine/platform/preference_store.h"
#include "game/kit/preference_serializer.h"
#include "engine/platform/sdk/analytics_service.h"

#include <fmt/format.h>

#include <random>

namespace Tandri::ThirdPartySdk {
namespace {

using engine::sdk::AnalyticsService;

// 128 random bits as 32 lowercase hex digits. Not the game's seeded generator: two devices
// started with the same seed must still get different ids.
std::string NewIdentifier() {
  std::random_device device;
  std::string id;
  // Four draws give eight digits each. The zero padding keeps the length at 32: a draw of 255 adds
  // 000000ff.
  for (int i = 0; i < 4; ++i) id += fmt::format("{:08x}", static_cast<uint32_t>(device()));
  return id;
}

}  // namespace

GameAnalyticsSdk::GameAnalyticsSdk(bool developmentBuild) : _developmentBuild(developmentBuild) {}

// The remote-configuration handler captures this, so its subscription must end with the object.
GameAnalyticsSdk::~GameAnalyticsSdk() { _remoteConfigs.Dispose(); }

std::string GameAnalyticsSdk::CustomId() {
  auto& preferences = engine::Preferences();
  std::string id = preferences.GetString(CustomIdKey);
  // An id is made only when none is stored, so later runs find the same one.
  if (id.empty()) {
    id = NewIdentifier();
    preferences.SetString(CustomIdKey, id);
    OstrelKit::Common::PreferenceSerializer::Flush();
  }
  return id;
}

void GameAnalyticsSdk::Initialize(const ThirdPartySdkSettings&) {
  // _started covers the wait for the first remote configuration, while _isInitialized is still
  // false; without it a second call would create another service object.
  if (_isInitialized || _started) return;
  _started = true;
  if (_developmentBuild) AnalyticsService::SetCustomId(CustomId());
  engine::World::Current().CreateObject("GameAnalytics").AddComponent<engine::sdk::AnalyticsServiceComponent>();
  _remoteConfigs.Dispose();
  // Subscribed ahead of Initialize, so a configuration that arrives during the start is not
  // missed.
  _remoteConfigs = AnalyticsService::OnRemoteConfigsUpdated([this] { _isInitialized = true; });
  AnalyticsService::Initialize();
  AnalyticsService::SubscribeAdImpressions();
}

void GameAnalyticsSdk::ApplyAppTrackingStatus(bool allowTracking) {
  AnalyticsService::SetEventSubmission(allowTracking);
}

}  // namespace Tandri::ThirdPartySdk
