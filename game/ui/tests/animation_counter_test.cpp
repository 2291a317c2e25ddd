// The counting label and the coin counter that follows the inventory with it.
#include "game/ui/animation_counter_ui.h"

#include "engine/app/headless_runner.h"
#include "engine/core/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout_rect.h"
#include "game/progression/inventory_manager.h"
#include "game/ui/coin_ui.h"
#include "game/ui/tests/save_sandbox.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using Tandri::AnimationCounterUI;
using Velmora::Main::InventoryManager;
using Velmora::Main::ItemId;

namespace {

// Puts one counter on a label under a canvas. The label starts with zero width, so any width
// measured later was set by the counter. Each test drives time by hand through the runner.
class AnimationCounterTest : public ::testing::Test {
 protected:
  AnimationCounterTest() {
    Screen::SetSize(1080, 1920);
    canvas = &world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    auto& labelObject = world.CreateObject("Count", canvas);
    labelObject.AddComponent<LayoutRect>().SetSizeDelta({0, 80});
    label = &labelObject.AddComponent<Text>();
    label->SetFontSize(52);
    counter = &labelObject.AddComponent<AnimationCounterUI>();
    counter->_counterLabel = label;
  }
  // Parses the label, so it throws if the text does not begin with a number.
  int Shown() const { return std::stoi(label->GetText()); }
  float Width() const { return LayoutRect::Of(label->GetSceneObject())->SizeDelta().x; }

  // Must stay declared before world, which is bound to the runner's world during member
  // initialisation.
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  SceneObject* canvas = nullptr;
  Text* label = nullptr;
  AnimationCounterUI* counter = nullptr;
};

TEST_F(AnimationCounterTest, PlayingTheShownValueDoesNothing) {
  counter->Set(5);
  // The trailing space marks the text: a count that ended on 5 again would write "5" and lose it,
  // which a comparison of numbers would not notice.
  label->SetText("5 ");  // would be rewritten by any count
  counter->Play(5);
  runner.RunFrames(12);
  EXPECT_EQ(label->GetText(), "5 ");
  EXPECT_EQ(counter->Current, 5);
}

TEST_F(AnimationCounterTest, ANewTargetDuringACountFinishesTheOldCountFirst) {
  counter->Set(3);
  counter->Play(5);
  EXPECT_EQ(counter->Current, 5) << "the target is current at once";
  runner.RunFrames(1);
  // An assertion, not an expectation: if the first count had already ended, the steps below would
  // no longer test an interruption.
  ASSERT_LT(Shown(), 5) << "still counting";
  counter->Play(8);
  // Read with no frame run in between, so it is Play itself that finishes the old count, not the
  // next update.
  EXPECT_EQ(Shown(), 5) << "the old count lands on its target";
  EXPECT_EQ(counter->Current, 8);
  runner.RunFrames(1);
  EXPECT_GE(Shown(), 5);
  EXPECT_LT(Shown(), 8);
  // One frame of the second count has already run, so only the rest of its 0.3 s is left.
  runner.RunSeconds(0.3 - HeadlessRunner::kStep);
  EXPECT_EQ(Shown(), 8) << "a count lasts 0.3 s";
}

TEST_F(AnimationCounterTest, TheLabelWidensOnceWhenTheNumberGainsADigit) {
  counter->Set(9);
  EXPECT_FLOAT_EQ(Width(), label->PreferredWidth()) << "the first text fits the label";
  float oneDigit = Width();
  // Counts the frames on which the width differs from the frame before. Going from 9 to 10 gains a
  // digit once, so a label resized on every step would give more than one change.
  int widthChanges = 0;
  float last = oneDigit;
  counter->Play(10);
  for (int frame = 0; frame < 12; ++frame) {
    runner.RunFrames(1);
    if (Width() != last) ++widthChanges;
    last = Width();
  }
  EXPECT_EQ(label->GetText(), "10");
  EXPECT_EQ(widthChanges, 1);
  EXPECT_FLOAT_EQ(Width(), label->PreferredWidth());
  EXPECT_GT(Width(), oneDigit);
}

TEST_F(AnimationCounterTest, TheCoinCounterShowsTheCoinsAtOnceAndCountsToEveryChange) {
  Velmora::Testing::SaveSandbox save;
  InventoryManager::Set(ItemId::Coin, 40);
  auto& coins = world.CreateObject("Coin Counter", canvas).AddComponent<Velmora::Main::CoinUI>();
  coins._animCounter = counter;
  // Gives the new CoinUI its first frame, in which it has to pick up the 40 coins without counting
  // up to them.
  runner.RunFrames(1);
  EXPECT_EQ(label->GetText(), "40");

  InventoryManager::Set(ItemId::Coin, 60);
  // Few enough frames to land in the middle of the count, where the label must lie strictly
  // between 40 and 60.
  runner.RunFrames(3);
  EXPECT_GT(Shown(), 40);
  EXPECT_LT(Shown(), 60) << "it counts rather than jumps";
  // Longer than the 0.3 s a count lasts, so the final value must be standing.
  runner.RunSeconds(0.4);
  EXPECT_EQ(label->GetText(), "60");

  InventoryManager::Set(ItemId::Coin, 25);
  runner.RunSeconds(0.5);
  EXPECT_EQ(label->GetText(), "25") << "spending counts down the same way";
}

}  // namespace
