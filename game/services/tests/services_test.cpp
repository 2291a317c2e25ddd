// The analytics and haptics facades over their stand-in services.
#include "engine/app/headless_runner.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/sdk/analytics_service.h"
#include "engine/platform/sdk/haptics_player.h"
#include "game/progression/save_data.h"
#include "game/services/analytics_manager.h"
#include "game/services/haptic_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <unistd.h>

using namespace Velmora;
using engine::sdk::AnalyticsService;

namespace {

class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() /
             ("velmora-services-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    engine::SetDataFolder(folder);
    engine::ResetPreferences();
    AnalyticsService::Reset();
    engine::sdk::HapticsPlayer::Reset();
    SaveData::Initialize();
  }
  void TearDown() override {
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
    std::filesystem::remove_all(folder);
  }
  // Keeps sending order and skips other event types. Each entry is status and level: "1:5" is a
  // start of level 5, "2:1" a completion of level 1, "3:4" a failure of level 4.
  std::vector<std::string> Progression() {
    std::vector<std::string> out;
    for (auto& e : AnalyticsService::Events())
      if (e["type"] == "progression") out.push_back(std::to_string(e["status"].get<int>()) + ":" + e["progression01"].get<std::string>());
    return out;
  }
  engine::HeadlessRunner runner;
  std::filesystem::path folder;
};

TEST_F(ServicesTest, LevelStartsAndCompletionsAreSentOnlyAboveTheHighestSoFar) {
  // The first 5 is sent and becomes the mark; the second 5 and the 3 are not above it and are
  // dropped; 6 is sent.
  AnalyticsManager::SendLevelStartEvent(5);
  AnalyticsManager::SendLevelStartEvent(5);
  AnalyticsManager::SendLevelStartEvent(3);
  AnalyticsManager::SendLevelStartEvent(6);
  // Completions have a mark of their own, so level 1 is sent although starts have reached 6.
  AnalyticsManager::SendLevelCompleteEvent(1, 0);
  // Failures are not filtered, so both go out.
  AnalyticsManager::SendLevelFailedEvent(4, 0);
  AnalyticsManager::SendLevelFailedEvent(4, 0);
  EXPECT_EQ(Progression(), (std::vector<std::string>{"1:5", "1:6", "2:1", "3:4", "3:4"}));
  // Index 2 is the completion, after the two starts that were sent.
  EXPECT_EQ(AnalyticsService::Events()[2]["score"], 0);
  EXPECT_FALSE(AnalyticsService::Events()[3].contains("score")) << "failures carry no score";
  EXPECT_EQ(engine::Preferences().GetInt(AnalyticsManager::LevelCompleteKey, 0), 1);
  ASSERT_TRUE(std::filesystem::exists(folder / "analytics.jsonl"));
}

TEST_F(ServicesTest, RewardDesignEventCarriesTheInstallDateAndPlacement) {
  AnalyticsManager::SendAdRewardReceiveEvent("double_coins");
  const auto& events = AnalyticsService::Events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]["type"], "ad");
  // The date depends on when the game was installed, so any eight digits are accepted, but the
  // match must cover the whole id.
  EXPECT_TRUE(std::regex_match(events[1]["eventId"].get<std::string>(), std::regex("ad_reward_receive:[0-9]{8}:double_coins")));
}

TEST_F(ServicesTest, HapticsFollowTheStoredSwitchAndMapPresets) {
  using namespace Tandri::Haptics;
  HapticManager::Initialize();
  HapticManager::Play(HapticType::Success);
  HapticManager::Play(HapticType::None);
  // Success plays preset 1 and None adds nothing to the list.
  EXPECT_EQ(engine::sdk::HapticsPlayer::Played(), std::vector<int>{1});
  engine::Preferences().SetInt(HapticManager::IsEnabledKey, 0);
  // Initialised again with the switch stored as 0; the play after it must leave the list at one
  // entry.
  HapticManager::Initialize();
  HapticManager::Play(HapticType::HeavyImpact);
  EXPECT_EQ(engine::sdk::HapticsPlayer::Played().size(), 1u);
  EXPECT_EQ(HapticTypeExtensions::GetPresetType(static_cast<HapticType>(9)), -1);
  EXPECT_EQ(HapticTypeExtensions::GetPresetType(HapticType::SoftImpact), 8);
}

}  // namespace
