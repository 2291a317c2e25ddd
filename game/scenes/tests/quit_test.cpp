// Quitting at any moment of a level, as a player closing the game or a phone killing it would:
// the application's quit event, then the world torn down, then a new process on the same data
// folder. Whatever the moment, the last win is kept whole, nothing is reported or logged on the
// way out, and the home button names the level that play then opens.
#include "game/scenes/tests/main_scene_fixture.h"

#include "engine/core/log.h"
#include "engine/platform/application_events.h"

#include <functional>

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

struct Progress {
  int level, completed, coins, stars;
};

class QuitTest : public MainSceneTest {
 public:
  Progress Now() {
    return {SaveData::Level(), SaveData::CompletedLevel(), InventoryManager::Get(ItemId::Coin),
            InventoryManager::Get(ItemId::Star)};
  }
  // The player quits: the quit event (the game's own quit save runs), then the process ends, so
  // nothing kept only in memory survives.
  void Quit() {
    engine::ApplicationEvents::Of(world()).SendQuit();
    player.reset();
    runner.reset();
    engine::SaveStore::ClearCache();
    engine::ResetPreferences();
  }
  bool CompleteScreenShown() { return CompleteScreen()._animator->GetCurrentStateInfo().IsName("Show"); }
};

struct Moment {
  const char* name;
  bool wins;  // the level is won before the quit
  std::function<void(QuitTest&)> reach;
};

TEST_F(QuitTest, AQuitAtAnyMomentOfALevelKeepsTheLastWinWholeAndReportsNothing) {
  auto solve = [](QuitTest& t) {
    ASSERT_TRUE(t.player->PlaySolution(Levels()[1]));
    ASSERT_TRUE(t.runner->RunUntil([&] { return t.Stage()->IsCompleted(); }, 60));
  };
  const Moment moments[] = {
      {"while the curtain opens", false,
       [](QuitTest& t) {
         t.player->Tap(*t.PlayButton()._button.Get());
         ASSERT_TRUE(t.runner->RunUntil([&] { return t.CurtainState() == "Hide"; }, 60));
       }},
      {"mid-drive", false,
       [](QuitTest& t) {
         t.PressPlay();
         CarCore& car = t.player->Car(Levels()[1].solution[0].car);
         t.player->TapWorld(car.Position());
         t.player->TapWorld(t.player->Space(Levels()[1].solution[0].space).CenterPosition());
         t.runner->RunFrames(3);
         ASSERT_TRUE(car.IsMoving());
       }},
      // The confetti second still belongs to the play: like a retry there, a quit there has not
      // won the level yet.
      {"before the confetti", false,
       [&](QuitTest& t) {
         t.PressPlay();
         solve(t);
         t.runner->RunSeconds(0.2);
       }},
      {"while the confetti falls", false,
       [&](QuitTest& t) {
         t.PressPlay();
         solve(t);
         t.runner->RunSeconds(0.7);
       }},
      {"on the complete screen before the stars", true,
       [&](QuitTest& t) {
         t.PressPlay();
         solve(t);
         ASSERT_TRUE(t.runner->RunUntil([&] { return t.CompleteScreenShown(); }, 90));
       }},
      {"on the complete screen after the stars", true,
       [&](QuitTest& t) {
         t.PressPlay();
         solve(t);
         ASSERT_TRUE(t.runner->RunUntil(
             [&] { return t.CompleteScreenShown() && t.CompleteScreen()._continueButton->interactable; }, 200));
       }},
      {"while the curtain closes after the win", true,
       [&](QuitTest& t) {
         t.PressPlay();
         solve(t);
         ASSERT_TRUE(t.runner->RunUntil(
             [&] { return t.CompleteScreenShown() && t.CompleteScreen()._continueButton->interactable; }, 200));
         t.player->Tap(*t.CompleteScreen()._continueButton.Get());
         ASSERT_TRUE(t.runner->RunUntil([&] { return t.CurtainState() == "Show"; }, 10));
         ASSERT_FALSE(t.CurtainDone());
       }},
  };
  for (const Moment& moment : moments) {
    SCOPED_TRACE(std::string("quit ") + moment.name);
    FreshStart();
    // A player who has won level 1 and plays level 2.
    LaunchAtLevel(2);
    InventoryManager::Add(ItemId::Coin, 50);
    InventoryManager::Add(ItemId::Star, 3);
    SaveData::Save();
    const Progress before = Now();
    moment.reach(*this);
    if (HasFatalFailure()) return;
    const size_t reported = engine::sdk::AnalyticsService::Events().size();
    {
      engine::LogCapture log;
      Quit();
      EXPECT_EQ(log.Count(engine::LogSeverity::Error), 0) << (log.Entries().empty() ? "" : log.Entries().back().text);
    }
    EXPECT_EQ(engine::sdk::AnalyticsService::Events().size(), reported) << "an event sent on the way out";

    Launch();
    const Progress after = Now();
    const Progress expected = moment.wins ? Progress{3, 2, before.coins + 20, before.stars + 3} : before;
    EXPECT_EQ(after.level, expected.level);
    EXPECT_EQ(after.completed, expected.completed);
    EXPECT_EQ(after.coins, expected.coins);
    EXPECT_EQ(after.stars, expected.stars);
    EXPECT_EQ(PlayButton()._levelLabel->GetText(), "Level " + std::to_string(after.level));
    PressPlay();
    EXPECT_EQ(InGame()._header->_levelLabel->GetText(), "Level " + std::to_string(after.level))
        << "play opens another level";
  }
}

}  // namespace
