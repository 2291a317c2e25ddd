// Every reward piece the scene builders author comes up whole: each authored field is set and
// the pieces rest in their starting look.
#include "game/scenes/reward_ui_builder.h"

#include "engine/app/headless_runner.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/panel_group.h"
#include "game/ui/attractor_ui.h"
#include "game/ui/tests/save_sandbox.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace Velmora;

namespace {

// Builds each reward piece through its Scenes builder under a fresh canvas, in a headless world,
// and checks that its references are set and its texts, states and position are right. Each test
// passes BuildOnCanvas a lambda that stores a pointer to the built component, then inspects it
// once a few frames have run. The objects live in the fixture's world, so those pointers hold for
// the rest of the test. Inventory and level values that a label shows are set before the build.
class RewardUiBuilderTest : public ::testing::Test {
 protected:
  // The screen size is static state that outlives a test, so the destructor sets 1080 x 1920
  // again. The 540 x 960 set here must match the bounds in ExpectOnScreen.
  RewardUiBuilderTest() { Screen::SetSize(540, 960); }
  ~RewardUiBuilderTest() override { Screen::SetSize(1080, 1920); }

  // Builds under a canvas as the scene builder does (waking once the hierarchy is complete),
  // then runs a few frames.
  template <class Build>
  void BuildOnCanvas(Build build) {
    // The template's lambda captures `build` by reference, so it may only run while this call is
    // in progress.
    ObjectTemplate screen{"Screen", [&](World& w) -> SceneObject& {
                            SceneObject& canvas = w.CreateObject("Canvas");
                            canvas.AddComponent<Canvas>();
                            build(w, canvas);
                            return canvas;
                          }};
    world.Instantiate(screen);
    runner.RunFrames(3);
  }
  // Whole inside the screen (540 x 960 pixels).
  static void ExpectOnScreen(LayoutRect& rect) {
    // Half a pixel of slack absorbs float rounding for a piece flush with an edge: a corner at x =
    // 540.3 passes, one at 541 fails.
    for (Vec3 corner : rect.GetWorldCorners()) {
      EXPECT_GE(corner.x, -0.5f);
      EXPECT_LE(corner.x, 540.5f);
      EXPECT_GE(corner.y, -0.5f);
      EXPECT_LE(corner.y, 960.5f);
    }
  }

  // Declared before `world`, whose initializer calls it: members are initialized in declaration
  // order.
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  Testing::SaveSandbox save;
};

TEST_F(RewardUiBuilderTest, CoinCounter) {
  Main::InventoryManager::Set(Main::ItemId::Coin, 120);
  Main::CoinUI* coins = nullptr;
  BuildOnCanvas([&](World& w, SceneObject& canvas) { coins = &Scenes::BuildCoinCounter(w, canvas); });
  // ASSERT guards the pointers that later lines go through, so a missing one ends the test instead
  // of crashing it; EXPECT lets the remaining checks run.
  ASSERT_TRUE(coins->_animCounter);
  ASSERT_TRUE(coins->_animCounter->_counterLabel);
  EXPECT_EQ(coins->_animCounter->_counterLabel->GetText(), "120");
  ExpectOnScreen(*LayoutRect::Of(coins->GetSceneObject()));
}

TEST_F(RewardUiBuilderTest, PowerUpButtonAndTutorialBubble) {
  auto definition = std::make_shared<PowerUpData>(Main::PowerUpsType::Fly, "Fly over!", 6, 2);
  Main::PowerUpsUI* button = nullptr;
  Main::PowerUpsTutorialUI* bubble = nullptr;
  BuildOnCanvas([&](World& w, SceneObject& canvas) {
    button = &Scenes::BuildPowerUpButton(w, canvas, definition, {0.5f, 0.0f}, {280, 220});
    bubble = &Scenes::BuildPowerUpsTutorial(w, canvas, {definition});
  });
  EXPECT_TRUE(button->_button);
  EXPECT_TRUE(button->_qtyText);
  EXPECT_TRUE(button->_lockSkin);
  ASSERT_TRUE(button->_animCounter);
  // Compares identity, not text: the counter must write into the very label that shows the
  // quantity.
  EXPECT_EQ(button->_animCounter->_counterLabel, button->_qtyText);
  EXPECT_EQ(button->PowerUpsData(), definition.get());
  EXPECT_EQ(button->_levelText->GetText(), "LVL 6");
  // The test adds no power-up of this type, so the quantity reads 0.
  EXPECT_EQ(button->_qtyText->GetText(), "0");
  // A reference can be set and still point outside the button's own hierarchy, which the checks
  // above would not notice.
  EXPECT_TRUE(button->_button->GetTransform().IsChildOf(button->GetTransform()));
  EXPECT_TRUE(button->_lockSkin->GetTransform().IsChildOf(button->GetTransform()));
  ExpectOnScreen(*LayoutRect::Of(button->GetSceneObject()));

  EXPECT_TRUE(bubble->_target);
  EXPECT_TRUE(bubble->_text);
  ASSERT_TRUE(bubble->_animator);
  EXPECT_TRUE(bubble->_animator->HasState("Show"));
  EXPECT_TRUE(bubble->_animator->HasState("Hide"));
  ASSERT_EQ(bubble->_powerUpsData.size(), 1u);
  EXPECT_EQ(bubble->_powerUpsData[0], definition);
  auto* group = bubble->GetSceneObject().GetComponent<PanelGroup>();
  EXPECT_EQ(group->alpha, 0.0f) << "the bubble rests hidden";
  // Zero alpha alone doesn't stop a group from catching taps, so this is checked separately.
  EXPECT_FALSE(group->blocksRaycasts);

  bubble->Show(definition->ButtonPosition(), definition->TutorialText());
  // Ten frames must be enough for the bubble to reach full alpha.
  runner.RunFrames(10);
  EXPECT_EQ(group->alpha, 1.0f);
  EXPECT_FALSE(group->blocksRaycasts) << "the shown bubble lets taps through to the game";
}

TEST_F(RewardUiBuilderTest, Attractor) {
  Main::AttractorController* attractor = nullptr;
  BuildOnCanvas([&](World& w, SceneObject& canvas) { attractor = &Scenes::BuildAttractor(w, canvas); });
  // The flying pieces are made from this template, so its build function must be set before a
  // claim is played.
  ASSERT_TRUE(attractor->_attractorUI.build);
  attractor->PlayClaimAnimation(2, {100, 100, 0}, {400, 800, 0}, {});
  // Both pieces asked for exist as soon as the call returns, before another frame runs.
  ASSERT_EQ(attractor->GetSceneObject().ChildCount(), 2);
  EXPECT_NE(attractor->GetSceneObject().Child(0).GetComponent<Main::AttractorUI>(), nullptr);
  // The limit makes an animation that never ends fail the test instead of hanging it.
  EXPECT_TRUE(runner.RunUntil([&] { return !attractor->IsPlaying(); }, 60));
}

TEST_F(RewardUiBuilderTest, HomeScreen) {
  // Set before the build, so that the play button's label reads "Level 4".
  SaveData::SetLevel(4);
  Main::HomeUI* home = nullptr;
  BuildOnCanvas([&](World& w, SceneObject& canvas) { home = &Scenes::BuildHomeScreen(w, canvas); });
  ASSERT_TRUE(home->_playButtonUI);
  EXPECT_TRUE(home->_playButtonUI->_button);
  ASSERT_TRUE(home->_playButtonUI->_levelLabel);
  EXPECT_EQ(home->_playButtonUI->_levelLabel->GetText(), "Level 4");
  ASSERT_TRUE(home->_attractorController);
  EXPECT_TRUE(home->_attractorController->_attractorUI.build);
  EXPECT_TRUE(home->_starSpawner);
  EXPECT_TRUE(home->_starSpawnParticle);
  ExpectOnScreen(*LayoutRect::Of(home->_playButtonUI->GetSceneObject()));

  ASSERT_TRUE(home->_missionUI);
  Main::MissionUI& mission = *home->_missionUI;
  EXPECT_TRUE(mission._claimButton);
  ASSERT_TRUE(mission._riwardAnimator);
  EXPECT_TRUE(mission._riwardAnimator->HasState("ShowReward"));
  EXPECT_TRUE(mission._riwardAnimator->HasState("HideReward"));
  ASSERT_TRUE(mission._missionGaugeUI);
  Main::MissionGaugeUI& gauge = *mission._missionGaugeUI;
  EXPECT_TRUE(gauge._slider);
  EXPECT_TRUE(gauge._text);
  ASSERT_TRUE(gauge._missionTargetUI);
  EXPECT_TRUE(gauge._missionTargetUI->_icon);
  EXPECT_TRUE(gauge._missionTargetUI->_getParticle);
  ASSERT_TRUE(gauge._missionRewardUI);
  EXPECT_TRUE(gauge._missionRewardUI->_text);
  EXPECT_TRUE(gauge._missionRewardUI->_getParticle);
  EXPECT_TRUE(gauge._missionRewardUI->_rewardCenterPoint);
  EXPECT_TRUE(gauge._missionRewardUI->_ribbon);
  ExpectOnScreen(*LayoutRect::Of(mission.GetSceneObject()));
  // A few frames have already run here, so the button has to stay off after start-up too, not just
  // as built.
  EXPECT_FALSE(mission._claimButton->IsInteractable()) << "the claim button waits for the reward presentation";
}

}  // namespace
