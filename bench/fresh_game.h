// The whole game headless in the real scene "Main", started on a fresh data folder (level 1, the
// first-play bonus), with a tap player to drive it: what the scene benchmarks start from.
#pragma once

#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "engine/platform/preference_store.h"
#include "engine/platform/save_store.h"
#include "engine/platform/write_behind.h"
#include "game/progression/home_ui.h"
#include "game/scenes/register_scenes.h"
#include "game/scenes/scene_names.h"
#include "game/scenes/tests/tap_player.h"
#include "game/ui/play_button_ui.h"
#include "game/ui/transition_canvas.h"

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

namespace Velmora::Bench {

// A fresh data folder per run, so the game starts at level 1 with the first-play bonus.
struct FreshGame {
  std::filesystem::path folder;
  std::unique_ptr<engine::HeadlessRunner> runner;
  std::unique_ptr<Main::testing::TapPlayer> player;

  FreshGame() {
    engine::Logger::SetConsoleEnabled(false);
    folder = std::filesystem::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    engine::SetDataFolder(folder);
    engine::ResetPreferences();
    engine::SaveStore::ClearCache();
    RegisterScenes();
    runner = std::make_unique<engine::HeadlessRunner>();
    // The same frames at any disk load: a frame of microseconds would otherwise let hundreds go
    // by while a win's write reaches the disk, and the game time measured would grow with it.
    engine::WriteBehind::Of(runner->GetWorld()).SetWaitsBlock(true);
    player = std::make_unique<Main::testing::TapPlayer>(*runner);
    runner->Start(kMainSceneName);
    runner->RunFrames(1);
  }
  ~FreshGame() {
    player.reset();
    runner.reset();
    engine::SaveStore::ClearCache();
    engine::ResetPreferences();
    std::filesystem::remove_all(folder);
  }

  Main::HomeUI& Home() { return *runner->GetWorld().FindObjectOfType<Main::HomeUI>(true); }
  bool CurtainOpen() {
    auto* curtain = Wirra::Game::TransitionCanvas::Instance();
    auto info = curtain->_animator->GetCurrentStateInfo();
    return info.IsName("Hide") && info.normalizedTime >= 1;
  }
  // From the home screen to the moment the curtain has opened on the first stage.
  bool PressPlay() {
    player->Tap(*Home()._playButtonUI->_button.Get());
    return runner->RunUntil([&] { return player->Controller().CurrentStage() && CurtainOpen(); }, 300);
  }
};

}  // namespace Velmora::Bench
