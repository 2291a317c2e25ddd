// Pause and settings over a running level, by taps (and the Escape key) on the real scene "Main".
#include "game/scenes/tests/main_scene_fixture.h"

#include "game/services/sound_settings.h"
#include "game/ui/pause_canvas.h"
#include "game/ui/settings_canvas.h"
#include "game/ui/stuck_prompt_ui.h"

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

// Adds the two dialogs and the Escape key to the scene fixture. The accessors dereference the
// current instances, so they are for use after a launch.
class PauseTest : public MainSceneTest {
 public:
  Wirra::Game::PauseCanvas& Pause() { return *Wirra::Game::PauseCanvas::Instance(); }
  Wirra::Game::SettingsCanvas& Settings() { return *Wirra::Game::SettingsCanvas::Instance(); }
  // The state carries its name from the first frame of the animation. Waiting for its end as well
  // means the buttons are pressed only when the dialog has fully opened.
  bool Shown(engine::Animator& animator) {
    auto state = animator.GetCurrentStateInfo();
    return state.IsName("Show") && state.normalizedTime >= 1;
  }
  // Press and release are queued in separate frames, so the key is down for one whole frame before
  // it comes up.
  void PressEscape() {
    auto& input = engine::Input::Of(world());
    input.QueueKey(engine::KeyCode::Escape, true);
    runner->RunFrames(1);
    input.QueueKey(engine::KeyCode::Escape, false);
    runner->RunFrames(1);
  }
};

TEST_F(PauseTest, PauseFreezesADriveAndTheLotUntilResumed) {
  LaunchAtLevel(4);
  PressPlay();
  CarCore& car = player->Car("B1");
  ASSERT_TRUE(runner->RunUntil([&] { return car.IsSelectable(); }, 60));
  player->TapWorld(car.Position());
  player->TapWorld(player->Space("B1").CenterPosition());
  runner->RunFrames(3);
  // The car must be under way before the pause, otherwise the check that it stands still would
  // prove nothing.
  ASSERT_TRUE(car.IsMoving());

  player->Tap(*InGame()._pauseButton.Get());
  ASSERT_TRUE(runner->RunUntil([&] { return Shown(*Pause()._animator.Get()); }, 30)) << "the dialog never opened";
  EXPECT_TRUE(player->Controller().IsPaused());
  EXPECT_EQ(world().TimeScale(), 0.0f);
  // Taken once the dialog is open and compared exactly after two seconds, as a time scale of zero
  // must not let the car creep at all.
  const engine::Vec3 frozen = car.Position();
  runner->RunSeconds(2.0);
  EXPECT_EQ(car.Position(), frozen) << "the drive went on under the pause dialog";
  player->TapWorld(player->Car("B2").Position());
  EXPECT_EQ(player->Controller().SelectedCar(), nullptr) << "the lot took a tap under the dialog";

  player->Tap(*Pause()._resuumeButton.Get());
  EXPECT_FALSE(player->Controller().IsPaused());
  // The lot runs again right after the press, with no wait for the dialog to finish closing.
  EXPECT_EQ(world().TimeScale(), 1.0f);
  ASSERT_TRUE(runner->RunUntil([&] { return !car.IsMoving(); }, 120)) << "the drive never resumed";
  EXPECT_TRUE(car.GoalAchieved());

  // Escape opens it as well; close resumes too.
  PressEscape();
  ASSERT_TRUE(runner->RunUntil([&] { return Shown(*Pause()._animator.Get()); }, 30));
  player->Tap(*Pause()._closeButton.Get());
  EXPECT_FALSE(player->Controller().IsPaused());
}

TEST_F(PauseTest, TheSettingsSwitchesWorkAndSurviveARestartAndHomeLeavesTheLevelUnrecorded) {
  LaunchAtLevel(1);
  PressPlay();
  player->Tap(*InGame()._pauseButton.Get());
  ASSERT_TRUE(runner->RunUntil([&] { return Shown(*Pause()._animator.Get()); }, 30));
  player->Tap(*Pause()._settingsButton.Get());
  ASSERT_TRUE(runner->RunUntil([&] { return Shown(*Settings()._animator.Get()); }, 30));
  EXPECT_EQ(Settings()._hapticLabel->GetText(), "Haptics: On");
  EXPECT_EQ(Settings()._soundLabel->GetText(), "Sound: On");
  player->Tap(*Settings()._hapticButton.Get());
  player->Tap(*Settings()._soundButton.Get());
  EXPECT_EQ(Settings()._hapticLabel->GetText(), "Haptics: Off");
  EXPECT_EQ(Settings()._soundLabel->GetText(), "Sound: Off");
  EXPECT_FALSE(SoundSettings::IsEnabled());

  // Home leaves the level as a retry does: reported as failed, nothing recorded, home shown.
  player->Tap(*Settings()._homeButton.Get());
  ASSERT_TRUE(runner->RunUntil(
      [&] { return Home().GetSceneObject().ActiveInHierarchy() && CurtainState() == "Hide" && CurtainDone(); }, 120));
  // The level was left through settings opened from pause, and time has to run again on this way
  // out too.
  EXPECT_EQ(world().TimeScale(), 1.0f);
  EXPECT_FALSE(InGame().GetSceneObject().ActiveSelf());
  EXPECT_EQ(SaveData::Level(), 1);
  EXPECT_EQ(Progression(), (std::vector<std::string>{"1:1", "3:1"}));

  // The switches are the player's: they hold after a restart, and the win's vibration stays off.
  player.reset();
  runner.reset();
  // The data folder stays, unlike in FreshStart, so the switches have to come back from what was
  // written there.
  engine::ResetPreferences();
  // Clears the vibrations of the first run, whose play button was pressed with haptics still on.
  // The empty list expected at the end then speaks for this run alone.
  engine::sdk::HapticsPlayer::Reset();
  Launch();
  EXPECT_FALSE(Tandri::Haptics::HapticManager::IsEnabled());
  EXPECT_FALSE(SoundSettings::IsEnabled());
  PressPlay();
  ASSERT_TRUE(player->PlaySolution(Levels()[0]));
  ASSERT_TRUE(runner->RunUntil([&] { return CompleteScreen()._animator->GetCurrentStateInfo().IsName("Show"); }, 120));
  // The list has to be wholly empty, which covers the light taps of the buttons as well as the
  // win.
  EXPECT_TRUE(engine::sdk::HapticsPlayer::Played().empty()) << "the success vibration played with haptics off";
}

}  // namespace

namespace {

TEST_F(PauseTest, ALotFilledWithWrongCarsPromptsNoMovesLeftAndOnlyThen) {
  LaunchAtLevel(3);
  PressPlay();
  auto& prompt = *world().FindObjectOfType<StuckPromptUI>(true);
  // Every space taken by a car of another number: nothing can move any more.
  const Move wrong[] = {{"A1", "B1"}, {"B1", "D1"}, {"C1", "A1"}, {"D1", "C1"}};
  // The four moves put A1, B1, C1 and D1 in one another's spaces, so none is at home. IsStuck() is
  // checked before each move: with three wrong cars parked the lot is still not stuck, and only
  // the fourth makes it so.
  for (const Move& move : wrong) {
    ASSERT_FALSE(player->Controller().IsStuck()) << "stuck before " << move.car << " moved";
    ASSERT_TRUE(player->Play(move)) << move.car << " -> " << move.space;
    runner->RunFrames(15);
  }
  ASSERT_FALSE(Stage()->IsCompleted());
  EXPECT_TRUE(player->Controller().IsStuck());
  // The prompt may follow the stuck state by some frames, so it is waited for separately.
  ASSERT_TRUE(runner->RunUntil([&] { return prompt.IsShown(); }, 30));
  // This is level 3, and Teleport unlocks at level 4.
  EXPECT_FALSE(prompt._teleportButton->GetSceneObject().ActiveSelf()) << "offered before it unlocks";
  EXPECT_EQ(Progression(), (std::vector<std::string>{"1:3"})) << "a stuck lot is no failure by itself";

  engine::Ref<Main::Stage> stuck(*Stage());
  player->Tap(*prompt._retryButton.Get());
  ASSERT_TRUE(runner->RunUntil([&] { return !stuck && Stage() && CurtainDone() && CurtainState() == "Hide"; }, 120));
  // Both the stuck state and the prompt belong to the discarded lot and must not carry over to the
  // rebuilt one.
  EXPECT_FALSE(player->Controller().IsStuck());
  EXPECT_FALSE(prompt.IsShown());
}

}  // namespace
