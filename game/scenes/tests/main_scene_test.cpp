// The game end to end, headless, from a fresh data folder: the real scene "Main" with its
// screens, stages, navigation and save file, driven only by pointer presses at screen positions.
#include "game/scenes/tests/main_scene_fixture.h"

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;
using engine::sdk::AnalyticsService;

namespace {

// Follows one win from the first launch to the save file, then restarts on the same data folder.
// Waits made with RunUntil are bounded in frames, while delays between effects are measured with
// Now(), which is world time, with tolerances written in thirtieths of a second.
TEST_F(MainSceneTest, AFirstStartPlaysLevelOneByTapsPaysTheRewardAndSavesIt) {
  Launch();
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 100) << "the first-play bonus";
  EXPECT_FALSE(SaveData::IsFirstPlay());
  EXPECT_TRUE(Home().GetSceneObject().ActiveInHierarchy());
  EXPECT_EQ(PlayButton()._levelLabel->GetText(), "Level 1");
  EXPECT_FALSE(InGame().GetSceneObject().ActiveSelf());

  // Play closes the curtain over the home screen, then opens it on the stage.
  player->Tap(*PlayButton()._button.Get());
  ASSERT_TRUE(runner->RunUntil([&] { return CurtainState() == "Show"; }, 5));
  // The state is called Hide from the moment the curtain starts to open, so the swap from home to
  // the game screen is checked here while the lot is still partly covered. CurtainDone() further
  // down waits for the same animation to finish.
  ASSERT_TRUE(runner->RunUntil([&] { return CurtainState() == "Hide"; }, 60)) << "the curtain never opened";
  EXPECT_FALSE(Home().GetSceneObject().ActiveSelf());
  EXPECT_TRUE(InGame().GetSceneObject().ActiveSelf());
  EXPECT_EQ(InGame()._header->_levelLabel->GetText(), "Level 1");
  ASSERT_TRUE(runner->RunUntil([&] { return CurtainDone(); }, 60));
  // Progression() joins status and level, so "1:1" is the start of level 1. In the later checks
  // "2:1" is its completion and "3:1" a failure on it.
  EXPECT_EQ(Progression(), std::vector<std::string>{"1:1"});

  // Levels() counts from zero while level numbers count from one, so level 1 is entry 0.
  ASSERT_TRUE(player->PlaySolution(Levels()[0])) << "level 1 could not be played by taps";
  ASSERT_TRUE(runner->RunUntil([&] { return Stage()->IsCompleted(); }, 60));
  // Taken in the frame that first sees the completion, so the delay measured from it can be off by
  // about a frame.
  const double completed = Now();
  engine::ParticleSystem& confetti = *player->Controller()._confettiParticle.Get();
  ASSERT_TRUE(runner->RunUntil([&] { return confetti.IsPlaying(); }, 60));
  // Half a second plus one frame is about 0.533 s, and the tolerance is 0.05 s, so anything from
  // about 0.483 to 0.583 s passes.
  EXPECT_NEAR(Now() - completed, 0.5 + 1 / 30.0, 1.5 / 30.0) << "confetti half a second after the completion";
  const double confettiAt = Now();
  ASSERT_TRUE(runner->RunUntil([&] { return Vibrations(Tandri::Haptics::HapticType::Success) > 0; }, 60));
  EXPECT_EQ(Vibrations(Tandri::Haptics::HapticType::Success), 1);
  EXPECT_GE(Vibrations(Tandri::Haptics::HapticType::LightImpact), 1) << "the play button gave no tap";
  EXPECT_NEAR(Now() - confettiAt, 0.5, 1.5 / 30.0) << "the success haptic half a second later";

  ASSERT_TRUE(WaitForCompleteScreen());
  auto& screen = CompleteScreen();
  EXPECT_EQ(screen._rewardText->GetText(), "+20");
  // The whole win is on disk before the screen opens: a game closed on it loses nothing.
  EXPECT_EQ(SavedOnDisk(SaveData::CompletedLevelKey), 1);
  // SavedOnDisk drops the cached save and loads the file again, with -1 for a key that is absent.
  // A value that was only in memory would therefore fail here.
  EXPECT_EQ(SavedOnDisk(SaveData::LevelKey), 2);
  EXPECT_EQ(SavedOnDisk(SaveData::PresentCountKey), 1);
  // The bonus of 100 and the reward of 20 are already in the balance, although the card has only
  // just opened and continue has not been pressed.
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 120);
  EXPECT_EQ(InventoryManager::Get(ItemId::Star), 3);
  // The header's counter still shows the coins before the win: they fly in from the card.
  CoinUI& headerCoins = *InGame()._coinUI.Get();
  // Reads the label anew at each call, so the same lambda serves the immediate check, the wait and
  // the failure message.
  auto headerShows = [&] { return headerCoins._animCounter->_counterLabel->GetText(); };
  EXPECT_EQ(headerShows(), "100");
  engine::Button& next = *screen._continueButton.Get();
  // Every star reveals; until 200 ms after the last one, continue is dead.
  double lastStarShown = -1;
  // Each pass runs one frame, notes when the third star has finished its reveal, and presses
  // continue while it is still dead. The limit of 120 frames ends the loop even if the button
  // never comes alive, and the assertion after it then fails.
  for (int frame = 0; frame < 120 && !next.interactable; ++frame) {
    runner->RunFrames(1);
    auto last = screen._stars[2]->_animator->GetCurrentStateInfo();
    // The initial -1 means not seen yet, so only the first frame with a finished reveal is
    // recorded and later frames cannot move the time.
    if (lastStarShown < 0 && last.IsName("Show") && last.normalizedTime >= 1) lastStarShown = Now();
    // Interactable is read again after the frame has run. Once the button is live the loop leaves
    // it alone, so the press that really continues is the one made after the coins have been
    // counted.
    if (!next.interactable) {
      player->Tap(next);
      ASSERT_TRUE(screen._animator->GetCurrentStateInfo().IsName("Show")) << "continue worked while still dead";
    }
  }
  ASSERT_TRUE(next.interactable);
  for (auto& star : screen._stars) EXPECT_TRUE(star->_animator->GetCurrentStateInfo().IsName("Show"));
  ASSERT_GT(lastStarShown, 0);
  // The tolerance is 2.5 thirtieths, about 0.083 s, so the button may come alive between roughly
  // 0.117 and 0.283 s after the last star.
  EXPECT_NEAR(Now() - lastStarShown, 0.2, 2.5 / 30.0);
  ASSERT_TRUE(runner->RunUntil([&] { return InGame()._coinAttractor->IsPlaying(); }, 5)) << "no coins flew in";
  // Both conditions are needed: the label has to read 120 and no coins may still be held back from
  // it.
  ASSERT_TRUE(runner->RunUntil([&] { return headerCoins.HeldBack() == 0 && headerShows() == "120"; }, 120))
      << "the header counted to " << headerShows();

  player->Tap(next);
  EXPECT_TRUE(screen._animator->GetCurrentStateInfo().IsName("Hide"));
  // Continue only moves on. The level, coins, stars and present count stay as the win left them,
  // so a reward paid a second time by this press would show here.
  EXPECT_EQ(SaveData::Level(), 2);
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 120);
  EXPECT_EQ(InventoryManager::Get(ItemId::Star), 3);
  EXPECT_EQ(SaveData::PresentCount(), 1);
  // The reference turns false once the first stage is destroyed. Without it the wait below could
  // end on the old stage, because that one exists and the curtain has been in Hide since it
  // opened.
  engine::Ref<Main::Stage> levelOne(*Stage());
  ASSERT_TRUE(runner->RunUntil([&] { return !levelOne && Stage() && CurtainState() == "Hide"; }, 120));
  EXPECT_EQ(SavedOnDisk(SaveData::LevelKey), 2);
  EXPECT_EQ(SavedOnDisk(SaveData::CompletedLevelKey), 1);
  EXPECT_EQ(InGame()._header->_levelLabel->GetText(), "Level 2");
  EXPECT_EQ(Progression(), (std::vector<std::string>{"1:1", "2:1", "1:2"}));

  // Quitting and starting again finds the game where it was left, with no second bonus.
  Launch();
  // Launch replaced the runner and its world, so screen, next and headerCoins from above must not
  // be used any more. The data folder was kept, unlike in FreshStart, and that is what carries
  // level 2 over.
  EXPECT_EQ(PlayButton()._levelLabel->GetText(), "Level 2");
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 120);
  PressPlay();
  EXPECT_EQ(InGame()._header->_levelLabel->GetText(), "Level 2");
}

TEST_F(MainSceneTest, RetryReportsTheFailureOncePaysNothingAndRebuildsTheSameLevel) {
  Launch();
  PressPlay();
  // Held so that the wait after the retry can tell the rebuilt stage from this one, as both belong
  // to the same level.
  engine::Ref<Main::Stage> first(*Stage());
  ASSERT_TRUE(player->Play(Levels()[0].solution[0]));
  player->Tap(*InGame()._retryButton.Get());
  ASSERT_TRUE(runner->RunUntil([&] { return !first && Stage() && CurtainDone() && CurtainState() == "Hide"; }, 120));
  EXPECT_EQ(SaveData::Level(), 1);
  EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 100);
  EXPECT_FALSE(Stage()->IsCompleted());
  // The failure follows the start, and no second "1:1" comes after it although the level has been
  // built twice by now.
  EXPECT_EQ(Progression(), (std::vector<std::string>{"1:1", "3:1"})) << "the start is reported once per level";
  EXPECT_EQ(Vibrations(Tandri::Haptics::HapticType::Success), 0);

  // Every retry is reported; the start is not reported again. This tap is released in the new
  // play's first frame, before its race has begun, and is still a retry.
  engine::Ref<Main::Stage> second(*Stage());
  player->Tap(*InGame()._retryButton.Get());
  ASSERT_TRUE(runner->RunUntil([&] { return !second && Stage() && CurtainDone() && CurtainState() == "Hide"; }, 120));
  EXPECT_EQ(Progression(), (std::vector<std::string>{"1:1", "3:1", "3:1"}));
}

// A completed lot is not yet a recorded win: until the win is taken up, a retry throws it away.
// The two delays fall on either side of the confetti, which starts about 0.5 s after completion,
// and both come before the success haptic at about 1 s.
TEST_F(MainSceneTest, ARetryInTheSecondAfterCompletionDiscardsItWithoutConfettiOrHaptic) {
  // Before the confetti, and while it falls.
  for (double after : {0.3, 0.8}) {
    SCOPED_TRACE("retry " + std::to_string(after) + " s after the completion");
    FreshStart();
    Launch();
    PressPlay();
    ASSERT_TRUE(player->PlaySolution(Levels()[0]));
    ASSERT_TRUE(runner->RunUntil([&] { return Stage()->IsCompleted(); }, 60));
    runner->RunSeconds(after);
    engine::ParticleSystem& confetti = *player->Controller()._confettiParticle.Get();
    // False for the retry at 0.3 s and true for the one at 0.8 s, which confirms that each case
    // really presses in the phase it is meant for.
    EXPECT_EQ(confetti.IsPlaying(), after > 0.5);
    player->Tap(*InGame()._retryButton.Get());
    // No reference to the old stage is needed here: that one is completed, so a stage that is not
    // completed must be the new one.
    ASSERT_TRUE(runner->RunUntil(
        [&] { return Stage() && !Stage()->IsCompleted() && CurtainDone() && CurtainState() == "Hide"; }, 120));
    // Runs past the moment when the confetti and the haptic of the discarded win would have come,
    // so a delayed call left pending would be caught.
    runner->RunSeconds(1.0);
    EXPECT_EQ(Vibrations(Tandri::Haptics::HapticType::Success), 0) << "the success vibration of a discarded win";
    EXPECT_FALSE(confetti.IsPlaying());
    // A stopped system can still have particles in the air, so the count is checked as well as
    // IsPlaying().
    EXPECT_EQ(confetti.ParticleCount(), 0) << "confetti still falling on the new play";
    EXPECT_FALSE(CompleteScreen()._animator->GetCurrentStateInfo().IsName("Show"));
    EXPECT_EQ(SaveData::Level(), 1);
    EXPECT_EQ(SaveData::CompletedLevel(), 0);
    EXPECT_EQ(InventoryManager::Get(ItemId::Coin), 100);
    EXPECT_EQ(Progression(), (std::vector<std::string>{"1:1", "3:1"}));
  }
}

// Plays three levels on four screen shapes, twelve runs in all. In the teaching levels the bubble
// is compared with the lot before and after each car is picked, since selecting a car can change
// what the hand points at.
TEST_F(MainSceneTest, TheTeachingLevelsShowTheirMessageAwayFromTheHandsTargetUntilTheTutorialEnds) {
  struct Case {
    int level;
    const char* message;  // empty: the level teaches nothing
  };
  // A phone held upright, a tall one, and landscape windows where the bubble has to dodge the lot.
  for (engine::Vec2 screen :
       {engine::Vec2{1080, 1920}, engine::Vec2{1080, 2400}, engine::Vec2{1920, 1080}, engine::Vec2{1800, 1400}})
    for (Case c : {Case{1, "Tap the car, then the space with its number"},
                   Case{2, "A car is in your space: move it out first"}, Case{3, ""}}) {
      SCOPED_TRACE("level " + std::to_string(c.level) + " on " + std::to_string(int(screen.x)) + "x" +
                   std::to_string(int(screen.y)));
      FreshStart();
      // Set after the old world is gone and before the new one starts, so the whole scene begins
      // at this size.
      engine::Screen::SetSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
      LaunchAtLevel(c.level);
      PressPlay();
      auto& bubble = *world().FindObjectOfType<TutorialMessageUI>(true);
      runner->RunFrames(10);
      if (!*c.message) {
        EXPECT_FALSE(bubble.IsShown());
        continue;
      }
      ASSERT_TRUE(bubble.IsShown());
      EXPECT_EQ(bubble._text->GetText(), c.message);
      Tutorial& tutorial = *Stage()->GetTutorial();
      // While the hand leads, the bubble never covers the thing it points at.
      auto covered = [&] {
        ISelectable* target = tutorial.CurrentTarget();
        if (!target) return false;
        engine::Vec3 at = engine::Camera::Main()->WorldToScreenPoint(target->Position());
        auto corners = bubble._bubble->GetWorldCorners();
        // Corners 0 and 2 serve as the lower and upper bounds. The 60 pixels widen the bubble only
        // vertically: if it spans y 400 to 520, a target from 340 to 580 counts as covered.
        return at.x >= corners[0].x && at.x <= corners[2].x && at.y >= corners[0].y - 60 && at.y <= corners[2].y + 60;
      };
      // Nor a waiting car the hand does not point at (its body as seen from the camera).
      auto coveredCar = [&]() -> std::string {
        auto corners = bubble._bubble->GetWorldCorners();
        for (CarCore* car : Stage()->GetSceneObject().GetComponentsInChildren<CarCore>()) {
          if (car->IsMoving() || car->GoalAchieved() || tutorial.CurrentTarget() == car) continue;
          engine::SceneObject* body = car->GetSceneObject().FindChild("Model")->FindChild("Body");
          // The bounds start inside out, so the first projected corner replaces both of them.
          engine::Vec2 lo(1e9f), hi(-1e9f);
          for (int i = 0; i < 8; ++i) {
            // The three low bits of i pick one corner of a unit box standing on y = 0. For i = 5
            // the bits for x and z are set, giving (0.5, 0, 0.5). TransformPoint then applies the
            // body's own placement.
            engine::Vec3 corner(i & 1 ? 0.5f : -0.5f, i & 2 ? 1.0f : 0.0f, i & 4 ? 0.5f : -0.5f);
            engine::Vec3 at = engine::Camera::Main()->WorldToScreenPoint(body->GetTransform().TransformPoint(corner));
            lo = glm::min(lo, engine::Vec2(at)), hi = glm::max(hi, engine::Vec2(at));
          }
          // Two rectangles overlap when each begins before the other ends on both axes. The
          // comparisons are strict, so a car that merely touches the bubble's edge is not
          // reported.
          if (lo.x < corners[2].x && hi.x > corners[0].x && lo.y < corners[2].y && hi.y > corners[0].y)
            return ToString(car->GetParkingNo());
        }
        return "";
      };
      // And, on these levels and shapes, nothing the hand will point at later.
      auto coveredLater = [&] {
        auto corners = bubble._bubble->GetWorldCorners();
        std::vector<ISelectable*> targets = tutorial.RemainingTargets();
        // Starts at the second entry, as only what follows the first target counts as later. With
        // one target or none the loop does not run.
        for (size_t i = 1; i < targets.size(); ++i) {
          std::vector<engine::Vec3> marks{targets[i]->Position()};
          // A parking space has two marks to keep visible, its position and its painted number.
          // For a target that is not a space the cast gives null and only the position is tested.
          if (auto* space = dynamic_cast<ParkingSpace*>(targets[i]))
            marks.push_back(space->GetSceneObject().FindChild("Painted Number")->GetTransform().Position());
          for (engine::Vec3 mark : marks) {
            engine::Vec3 at = engine::Camera::Main()->WorldToScreenPoint(mark);
            if (at.x >= corners[0].x && at.x <= corners[2].x && at.y >= corners[0].y && at.y <= corners[2].y)
              return true;
          }
        }
        return false;
      };
      // Results are gathered over the whole solution and judged after the loop, so a covered
      // target does not cut the playthrough short.
      bool everCovered = false, laterCovered = false;
      std::string carCovered;
      for (const Move& move : Levels()[c.level - 1].solution) {
        CarCore& car = player->Car(move.car);
        ASSERT_TRUE(runner->RunUntil([&] { return car.IsSelectable(); }, 300));
        everCovered |= covered();
        laterCovered |= !tutorial.IsFinished() && coveredLater();
        // Once a car has been found the check is skipped, so the message names the first one
        // covered.
        if (carCovered.empty() && !tutorial.IsFinished()) carCovered = coveredCar();
        player->TapWorld(car.Position());
        runner->RunFrames(1);
        everCovered |= covered();
        if (carCovered.empty() && !tutorial.IsFinished()) carCovered = coveredCar();
        player->TapWorld(player->Space(move.space).CenterPosition());
        ASSERT_TRUE(runner->RunUntil([&] { return !car.IsMoving(); }, 300));
        // The bubble and the tutorial must agree after every drive, not just at the end.
        EXPECT_EQ(bubble.IsShown(), !tutorial.IsFinished());
      }
      EXPECT_FALSE(everCovered);
      EXPECT_FALSE(laterCovered) << "the bubble hid a space or car still to be played";
      EXPECT_EQ(carCovered, "") << "the bubble hid a waiting car";
      EXPECT_TRUE(tutorial.IsFinished());
      EXPECT_FALSE(bubble.IsShown()) << "gone once the tutorial has ended";
    }
  // The screen size is not touched by SetUp or TearDown, so it would otherwise carry over from the
  // last landscape case to the tests that follow.
  engine::Screen::SetSize(1080, 1920);
}

// The level and completed level written to the save, and the level the game should offer after
// starting on it.
struct RepairCase {
  int level, completed, startsAt;
};

TEST_F(MainSceneTest, StartUpRepairsALevelRecordedButNotAdvanced) {
  // Only the first case needs a repair: 7 is recorded as completed but is still the current level,
  // so the game moves on to 8. With 6 completed, 7 is right as it stands, and a new player stays
  // on 1.
  for (RepairCase c : {RepairCase{7, 7, 8}, RepairCase{7, 6, 7}, RepairCase{1, 0, 1}}) {
    SCOPED_TRACE("level " + std::to_string(c.level) + ", completed " + std::to_string(c.completed));
    FreshStart();
    // The save is written by hand because LaunchAtLevel records the level before as completed,
    // which cannot produce the 7 and 7 case. Initialize comes first, since FreshStart has just
    // cleared the store.
    SaveData::Initialize();
    SaveData::SetLevel(c.level);
    if (c.completed > 0) SaveData::SetCompletedLevel(c.completed);
    SaveData::Save();
    Launch();
    EXPECT_EQ(SaveData::Level(), c.startsAt);
    EXPECT_EQ(PlayButton()._levelLabel->GetText(), "Level " + std::to_string(c.startsAt))
        << "the button names the level play opens";
    PressPlay();
    EXPECT_EQ(InGame()._header->_levelLabel->GetText(), "Level " + std::to_string(c.startsAt));
  }
}

}  // namespace
