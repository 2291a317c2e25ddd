// A phone kills the game at any moment: a child process plays and wins level after level through
// the real scene "Main" by taps (play, the recorded solutions, continue) and is killed with
// SIGKILL at a random moment, again and again on the same data folder. Every restart must find a
// whole save file whose level, record, coins, stars and present count agree, never going back.
#include "engine/platform/atomic_file.h"
#include "engine/platform/tests/kill_child.h"
#include "game/scenes/tests/main_scene_fixture.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <random>

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

class KilledPlayTest : public MainSceneTest {
 public:
  // Where the child notes each win the moment its complete screen shows.
  std::filesystem::path Witness() const { return folder.string() + "-wins.txt"; }
  int LastWinShown() const {
    std::ifstream in(Witness());
    int level = 0, last = 0;
    while (in >> level) last = level;
    return last;
  }

  // The child's whole life: start the game where the save left it and win level after level.
  void PlayUntilKilled(const std::function<void()>& ready) {
    Launch();
    ready();
    const LevelMaster levels = LevelMaster::Load();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < giveUp) {
      player->Tap(*PlayButton()._button.Get());
      if (!runner->RunUntil([&] { return Stage() && CurtainState() == "Hide" && CurtainDone(); }, 240)) return;
      while (true) {
        const int playing = SaveData::Level();
        if (!player->PlaySolution(Levels()[levels.IndexFor(playing)])) return;
        if (!runner->RunUntil([&] { return CompleteScreen()._animator->GetCurrentStateInfo().IsName("Show"); }, 300))
          return;
        // The player has seen the win: from here on it must survive anything.
        std::ofstream(Witness(), std::ios::app) << playing << std::endl;
        if (!runner->RunUntil([&] { return CompleteScreen()._continueButton->interactable; }, 300)) return;
        engine::Ref<Main::Stage> won(*Stage());
        player->Tap(*CompleteScreen()._continueButton.Get());
        if (!runner->RunUntil([&] { return !won && Stage() && CurtainState() == "Hide" && CurtainDone(); }, 240))
          return;
      }
    }
  }
};

TEST_F(KilledPlayTest, EveryRestartFindsTheWinsWholeAndNeverGoesBack) {
  std::filesystem::remove(Witness());
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // About two levels of play: the kill lands anywhere in a level, its screens and its save.
  std::uniform_int_distribution<int> delayMicroseconds(0, 300000);
  const auto file = folder / "SaveFile.json";
  int lastLevel = 1;
  int roundsWithProgress = 0;
  // At least 200 kills, and on a loaded machine more, until enough of them landed after a win
  // (within a time bound): the checks above only mean something for rounds that made progress.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
  auto enough = [&] { return roundsWithProgress > 20 && lastLevel > 11; };
  for (int round = 0; !HasFailure() && (round < 200 || (!enough() && std::chrono::steady_clock::now() < deadline));
       ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const auto child =
        engine::platform_test::RunAndKill([this](const std::function<void()>& ready) { PlayUntilKilled(ready); },
                                          std::chrono::microseconds(delayMicroseconds(random)));
    ASSERT_TRUE(child.KilledBySignal()) << "the playing process stopped by itself, status " << child.status;
    if (!std::filesystem::exists(file)) continue;  // killed before the first save of a first start
    ASSERT_TRUE(nlohmann::json::accept(*engine::ReadWholeFile(file))) << "the save file was left broken";

    // The restart, as the game's start-up reads it.
    engine::SaveStore::ClearCache();
    engine::ResetPreferences();
    SaveData::Initialize();
    const int level = SaveData::Level();
    EXPECT_GE(level, lastLevel) << "progress went back";
    const int won = level - 1;
    EXPECT_GE(won, LastWinShown()) << "a win the player saw on its complete screen was lost";
    EXPECT_EQ(SaveData::CompletedLevel(), won);
    EXPECT_EQ(InventoryManager::Get(ItemId::Star), 3 * won);
    EXPECT_EQ(SaveData::PresentCount(), won);
    // The first-play bonus is paid once, by the first start that reaches a save.
    EXPECT_EQ(InventoryManager::Get(ItemId::Coin), (SaveData::IsFirstPlay() ? 0 : 100) + 20 * won);
    if (level > lastLevel) ++roundsWithProgress;
    lastLevel = level;
  }
  EXPECT_GT(roundsWithProgress, 20) << "the child hardly ever won a level";
  std::filesystem::remove(Witness());
  EXPECT_GT(lastLevel, 11) << "the catalogue never looped";
}

}  // namespace
