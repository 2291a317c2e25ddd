// The mission step over the authored home screen: stars fly from the inventory into the mission
// progress, the gauge follows, and the reward is presented until the claim button is pressed.
#include "game/progression/home_ui.h"

#include "engine/app/headless_runner.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "game/progression/inventory_manager.h"
#include "game/progression/save_data.h"
#include "game/scenes/reward_ui_builder.h"
#include "game/ui/tests/save_sandbox.h"

#include <gtest/gtest.h>

#include <limits>

using namespace engine;
using Velmora::MissionData;
using Velmora::MissionTargetType;
using Velmora::SaveData;
using Velmora::Main::HomeUI;
using Velmora::Main::InventoryManager;
using Velmora::Main::ItemId;

namespace {

// Builds the real home screen in a headless world, so the tests drive the same objects the game
// uses. Time moves only when a test runs frames.
class MissionTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the save sandbox is already in place when the
  // screen is made.
  MissionTest() {
    Screen::SetSize(1080, 1920);
    // The lambda also stores the home screen in the fixture, which is why it captures this.
    ObjectTemplate screen{"Home", [this](World& w) -> SceneObject& {
                            SceneObject& canvas = w.CreateObject("Canvas");
                            canvas.AddComponent<Canvas>();
                            home = &Velmora::Scenes::BuildHomeScreen(w, canvas);
                            return canvas;
                          }};
    world.Instantiate(screen);
    runner.RunFrames(1);
  }
  Velmora::Main::MissionGaugeUI& Gauge() const { return *home->_missionUI->_missionGaugeUI; }
  Velmora::Main::MissionRewardUI& Reward() const { return *Gauge()._missionRewardUI; }
  // The home loop's mission step after the flight: the surplus carries over.
  static void SubtractCompletedTarget(const MissionData& mission) {
    // Progress below the target stays as it is; 12 against a target of 10 leaves 2.
    if (SaveData::MissionProgress() >= mission.TargetAmount())
      SaveData::SetMissionProgress(SaveData::MissionProgress() - mission.TargetAmount());
  }

  HeadlessRunner runner;
  World& world = runner.GetWorld();
  Velmora::Testing::SaveSandbox save;
  HomeUI* home = nullptr;
  CancellationSource cts;
};

// Follows one mission from the flight of the stars to the claim: 3 in progress plus 9 in the
// inventory make 12 against a target of 10, so the gauge overfills and a surplus is left.
TEST_F(MissionTest, NineStarsOnThreeOfTenFillTheGaugeAndTheClaimLeavesTwo) {
  SaveData::SetMissionProgress(3);
  InventoryManager::Set(ItemId::Star, 9);
  home->Initialize();
  const MissionData mission(MissionTargetType::Star, 10, 50);

  Task<> show = home->ShowMissionAsync(mission, cts.Token());
  EXPECT_EQ(Gauge()._text->GetText(), "3/10") << "the gauge is set up at once";
  EXPECT_FLOAT_EQ(Gauge()._slider->Value(), 0.3f);
  EXPECT_EQ(Reward()._text->GetText(), "\u00d750");
  EXPECT_FALSE(show.IsCompleted());
  runner.RunSeconds(1.0);  // the first stars land 0.8 s after the call
  // Strictly between 3 and 12: after one second some stars have landed, but not all nine.
  EXPECT_GT(SaveData::MissionProgress(), 3) << "stars arrive one by one";
  EXPECT_LT(SaveData::MissionProgress(), 12);
  // The sum stays 12 during the flight, so a star is neither lost nor counted twice if the process
  // ends halfway.
  EXPECT_EQ(SaveData::MissionProgress() + InventoryManager::Get(ItemId::Star), 12) << "each arriving star moves over";
  ASSERT_TRUE(runner.RunUntil([&] { return show.IsCompleted(); }, 90));
  EXPECT_TRUE(show.IsSucceeded());
  EXPECT_EQ(InventoryManager::Get(ItemId::Star), 0);
  EXPECT_EQ(SaveData::MissionProgress(), 12);
  // The gauge may still be moving when the flight is over; these frames let it settle.
  runner.RunFrames(8);
  EXPECT_FLOAT_EQ(Gauge()._slider->Value(), 1.0f) << "the bar is limited to full";
  // The label shows the true count although the bar stops at full.
  EXPECT_EQ(Gauge()._text->GetText(), "12/10");

  // Read before the presentation moves the badge, to check below that it returns to this place.
  Vec3 badgeHome = Reward().GetTransform().Position();
  Task<> complete = home->OnCompleteMissionAsync(cts.Token());
  runner.RunSeconds(1.0);
  EXPECT_FALSE(complete.IsCompleted()) << "the presentation waits for the claim";
  // While it waits for the claim, the badge is at double size on the centre point with its ribbon
  // moved down by 40.
  EXPECT_NEAR(Reward().GetTransform().LocalScale().x, 2.0f, 1e-4f);
  EXPECT_NEAR(glm::length(Reward().GetTransform().Position() - Reward()._rewardCenterPoint->GetTransform().Position()),
              0.0f, 1e-3f);
  EXPECT_NEAR(Reward()._ribbon->AnchoredPosition().y, -40.0f, 1e-3f);
  home->_missionUI->_claimButton->Click();
  ASSERT_TRUE(runner.RunUntil([&] { return complete.IsCompleted(); }, 30));
  EXPECT_TRUE(complete.IsSucceeded());
  // After the claim the badge has shrunk to nothing and its position and ribbon are back at their
  // start, ready for another mission.
  EXPECT_NEAR(Reward().GetTransform().LocalScale().x, 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(Reward().GetTransform().Position() - badgeHome), 0.0f, 1e-3f);
  EXPECT_EQ(Reward()._ribbon->AnchoredPosition().y, 0.0f);

  SubtractCompletedTarget(mission);
  EXPECT_EQ(SaveData::MissionProgress(), 2);
}

// The task has succeeded on return, without a single frame: with nothing to fly, the call does not
// wait.
TEST_F(MissionTest, WithoutStarsOnlyTheGaugeIsSetUp) {
  SaveData::SetMissionProgress(3);
  Task<> show = home->ShowMissionAsync(MissionData(MissionTargetType::Star, 10, 50), cts.Token());
  EXPECT_TRUE(show.IsSucceeded());
  EXPECT_EQ(Gauge()._text->GetText(), "3/10");
  EXPECT_FALSE(home->_attractorController->IsPlaying());
  EXPECT_EQ(home->_attractorController->GetSceneObject().ChildCount(), 0) << "no star was made";
  EXPECT_EQ(SaveData::MissionProgress(), 3);
}

// One below the largest int plus nine stars would overflow a plain addition. Progress has to stop
// at the limit, and the inventory is still emptied.
TEST_F(MissionTest, StarsArrivingOnAFullGaugeStopAtTheLargestProgress) {
  const int largest = std::numeric_limits<int>::max();
  SaveData::SetMissionProgress(largest - 1);
  InventoryManager::Set(ItemId::Star, 9);
  Task<> show = home->ShowMissionAsync(MissionData(MissionTargetType::Star, 10, 50), cts.Token());
  ASSERT_TRUE(runner.RunUntil([&] { return show.IsCompleted(); }, 90));
  EXPECT_EQ(SaveData::MissionProgress(), largest);
  EXPECT_EQ(InventoryManager::Get(ItemId::Star), 0);
}

// Nobody presses the button here: after a second the presentation is waiting for the claim, and
// cancelling must end the task as cancelled, not as succeeded.
TEST_F(MissionTest, CancellingTheTokenEndsTheWaitForTheClaim) {
  home->SetNewMission(MissionData(MissionTargetType::Star, 10, 50));
  Task<> complete = home->OnCompleteMissionAsync(cts.Token());
  runner.RunSeconds(1.0);
  cts.Cancel();
  runner.RunFrames(2);
  EXPECT_TRUE(complete.IsCanceled());
}

// The panel is hidden separately from the screen, so the play button still works after
// HideMission. The wait must outlast several idle frames and end on the click alone.
TEST_F(MissionTest, TheHomeLoopHidesThePanelAndWaitsForPlay) {
  SaveData::SetLevel(7);
  home->Initialize();
  EXPECT_EQ(home->_playButtonUI->_levelLabel->GetText(), "Level 7");
  home->Show();
  home->HideMission();
  EXPECT_FALSE(home->_missionUI->GetSceneObject().ActiveSelf());
  Task<> play = home->WaitUntilClicked(cts.Token());
  runner.RunFrames(3);
  EXPECT_FALSE(play.IsCompleted());
  home->_playButtonUI->_button->Click();
  runner.RunFrames(1);
  EXPECT_TRUE(play.IsSucceeded());
  home->Hide();
  EXPECT_FALSE(home->GetSceneObject().ActiveSelf());
}

}  // namespace
