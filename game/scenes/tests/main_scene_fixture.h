// The real scene "Main" started headless on a fresh data folder, with the helpers the end-to-end
// tests share: launches (a process start each), the screens, the curtain and what reached disk.
#pragma once

#include "game/scenes/tests/tap_player.h"

#include "engine/core/screen.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "engine/platform/sdk/analytics_service.h"
#include "engine/platform/sdk/haptics_player.h"
#include "engine/platform/write_behind.h"
#include "game/progression/complete_canvas.h"
#include "game/progression/home_ui.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"
#include "game/progression/star_ui.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "game/puzzle/tutorial.h"
#include "game/scenes/register_scenes.h"
#include "game/scenes/scene_names.h"
#include "game/services/analytics_manager.h"
#include "game/services/haptic_manager.h"
#include "game/ui/animation_counter_ui.h"
#include "game/ui/attractor_controller.h"
#include "game/ui/coin_ui.h"
#include "game/ui/game_ui.h"
#include "game/ui/header_ui.h"
#include "game/ui/play_button_ui.h"
#include "game/ui/transition_canvas.h"
#include "game/ui/tutorial_message_ui.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <memory>

namespace Velmora::Main::testing {

class MainSceneTest : public ::testing::Test {
 public:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("velmora-main-" + std::to_string(::getpid()) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    engine::SetDataFolder(folder);
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
    engine::sdk::AnalyticsService::Reset();
    engine::sdk::HapticsPlayer::Reset();
    RegisterScenes();
  }
  // A new player on a new device, for tables of cases: the previous world goes first, then every
  // store and recording service starts empty.
  void FreshStart() {
    player.reset();
    runner.reset();
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
    std::filesystem::remove_all(folder);
    engine::sdk::AnalyticsService::Reset();
    engine::sdk::HapticsPlayer::Reset();
  }
  void TearDown() override {
    player.reset();
    runner.reset();
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
    std::filesystem::remove_all(folder);
  }

  // A process start: a new world whose first scene load runs the facades' initialisers, which
  // read the save file from the data folder again.
  void Launch() {
    player.reset();
    runner = std::make_unique<engine::HeadlessRunner>();
    engine::WriteBehind::Of(world()).SetWaitsBlock(blockingWriteWaits);
    player = std::make_unique<TapPlayer>(*runner);
    runner->Start(kMainSceneName);
    runner->RunFrames(1);
  }

  HomeUI& Home() { return *world().FindObjectOfType<HomeUI>(true); }
  PlayButtonUI& PlayButton() { return *Home()._playButtonUI.Get(); }
  GameUI& InGame() { return *world().FindObjectOfType<GameUI>(true); }
  ::Wirra::Game::TransitionCanvas& Curtain() { return *::Wirra::Game::TransitionCanvas::Instance(); }
  ::Wirra::Game::CompleteCanvas& CompleteScreen() { return *::Wirra::Game::CompleteCanvas::Instance(); }
  engine::World& world() { return runner->GetWorld(); }
  double Now() { return world().Time(); }

  // A player whose save says `level`: the scene starts on the home screen of that level.
  void LaunchAtLevel(int level) {
    SaveData::Initialize();
    SaveData::SetLevel(level);
    if (level > 1) SaveData::SetCompletedLevel(level - 1);
    SaveData::Save();
    Launch();
  }

  // Presses play and waits until the curtain has opened on the first stage.
  void PressPlay() {
    player->Tap(*PlayButton()._button.Get());
    ASSERT_TRUE(runner->RunUntil([&] { return Stage() && CurtainState() == "Hide" && CurtainDone(); }, 120));
  }
  Main::Stage* Stage() { return player->Controller().CurrentStage(); }
  std::string CurtainState() { return Curtain()._animator->GetCurrentStateInfo().name; }
  bool CurtainDone() { return Curtain()._animator->GetCurrentStateInfo().normalizedTime >= 1; }
  std::vector<std::string> Progression() {
    std::vector<std::string> out;
    for (auto& e : engine::sdk::AnalyticsService::Events())
      if (e["type"] == "progression")
        out.push_back(std::to_string(e["status"].get<int>()) + ":" + e["progression01"].get<std::string>());
    return out;
  }
  int SavedOnDisk(const char* key) {
    engine::SaveSettings settings{(folder / "SaveFile.json").string()};
    engine::SaveStore::ClearCache();
    engine::SaveStore::CacheFile(settings);
    int value = engine::SaveStore::Load(key, -1, settings);
    engine::SaveStore::ClearCache();
    engine::SaveStore::CacheFile(settings);
    return value;
  }
  // How often the phone vibrated with this pattern (buttons tap lightly on every press).
  static int Vibrations(Tandri::Haptics::HapticType type) {
    const int preset = Tandri::Haptics::HapticTypeExtensions::GetPresetType(type);
    const auto& played = engine::sdk::HapticsPlayer::Played();
    return static_cast<int>(std::count(played.begin(), played.end(), preset));
  }
  bool WaitForCompleteScreen() {
    return runner->RunUntil([&] { return CompleteScreen()._animator->GetCurrentStateInfo().IsName("Show"); }, 300);
  }

  std::filesystem::path folder;
  std::unique_ptr<engine::HeadlessRunner> runner;
  // Launches wait for a write a flow awaits in the next frame, as these tests count frames and
  // bound their waits in frames; off, frames run on while the disk is slow, as for a player.
  bool blockingWriteWaits = true;
  std::unique_ptr<TapPlayer> player;
};

}  // namespace Velmora::Main::testing
