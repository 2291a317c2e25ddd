// A headless world with a fresh data folder, fresh preferences and every outside-service stand-in
// reset, plus the settings values the service tests share.
#pragma once

#include "engine/app/headless_runner.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/json_asset.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "engine/platform/sdk/ad_mediation_service.h"
#include "engine/platform/sdk/analytics_service.h"
#include "engine/platform/sdk/app_events_service.h"
#include "engine/platform/sdk/attribution_service.h"
#include "engine/platform/sdk/haptics_player.h"
#include "game/services/third_party_sdk_manager.h"
#include "game/services/third_party_sdk_settings.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

namespace service_test {

inline Tandri::ThirdPartySdk::ThirdPartySdkSettings TestSettings() {
  // The iOS fields stay empty, since the accessors read only the Android ones.
  Tandri::ThirdPartySdk::ThirdPartySdkSettings::Values v;
  v.adjustAndroidToken = "000000000000";
  v.maxSdkKey = "fake-sdk-key-0000";
  v.maxAndroidBannerAdUnitId = "banner-unit";
  v.maxAndroidInterstitialAdUnitId = "interstitial-unit";
  v.maxAndroidRewardedAdUnitId = "rewarded-unit";
  v.maxInterstitialTimer = 30.0f;
  v.maxInterstitialStartLevel = 3;
  return Tandri::ThirdPartySdk::ThirdPartySdkSettings(v);
}

class ServiceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep tests running side by side out of each other's folder.
    folder = std::filesystem::temp_directory_path() / ("velmora-svc-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    engine::SetDataFolder(folder);
    engine::ResetPreferences();
    ResetStandIns();
  }
  void TearDown() override {
    ResetStandIns();
    // A test may have pointed the assets at a place inside `folder`, which is removed below.
    engine::SetAssetsFolder(VELMORA_ASSETS_DIR);
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
    std::filesystem::remove_all(folder);
  }
  static void ResetStandIns() {
    engine::sdk::AdMediationService::Reset();
    engine::sdk::AttributionService::Reset();
    engine::sdk::AppEventsService::Reset();
    engine::sdk::AnalyticsService::Reset();
    engine::sdk::HapticsPlayer::Reset();
    Tandri::ThirdPartySdk::ThirdPartySdkManager::ResetForTests();
  }

  engine::HeadlessRunner runner;
  // Initialised from `runner`, so it must stay declared after it.
  engine::World& world = runner.GetWorld();
  std::filesystem::path folder;
};

}  // namespace service_test
