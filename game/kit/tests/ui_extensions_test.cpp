// The kit's shortcuts over the UI toolkit and the animator.
#include "engine/app/headless_runner.h"
#include "engine/ui/canvas.h"
#include "game/kit/animator_extensions.h"
#include "game/kit/layout_rect_extensions.h"
#include "game/kit/panel_group_extensions.h"
#include "game/kit/pointer_trigger_extensions.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Drives the UI helpers frame by frame in a headless world with a fixed portrait screen. The fade
// and animator tests start something timed, run a counted number of frames and then read the
// state, so their numbers depend on the runner's step of 1/30 s. The trigger and layout tests need
// no frames: they call the helpers and check the result directly.
class UiExtensionsTest : public ::testing::Test {
 protected:
  UiExtensionsTest() { Screen::SetSize(1080, 1920); }
  HeadlessRunner runner;
  World& world = runner.GetWorld();
};

TEST_F(UiExtensionsTest, ShowRightAfterHideFadesBackFromWhereTheFadeStood) {
  auto& object = world.CreateObject("panel");
  object.AddComponent<LayoutRect>();
  auto& group = object.AddComponent<PanelGroup>();
  PanelGroupExtensions::Hide(group, 0.5f);
  EXPECT_FALSE(group.blocksRaycasts) << "pointer input follows at once";
  // Six frames are 0.2 s of the 0.5 s fade, so alpha has to lie strictly between its two ends.
  runner.RunFrames(6);
  float midway = group.alpha;
  EXPECT_GT(midway, 0.0f);
  EXPECT_LT(midway, 1.0f);
  PanelGroupExtensions::Show(group, 0.5f);
  EXPECT_TRUE(group.blocksRaycasts);
  runner.RunFrames(1);
  EXPECT_GT(group.alpha, midway) << "the hide fade was stopped and the show fade starts where it stood";
  // Together with the frame before, this makes 16 frames, just over the 0.5 s of the show fade.
  runner.RunFrames(15);
  EXPECT_FLOAT_EQ(group.alpha, 1.0f);
  // Without a duration the change is immediate, so no frame runs before the check.
  PanelGroupExtensions::Hide(group);
  EXPECT_EQ(group.alpha, 0.0f);
}

TEST_F(UiExtensionsTest, PlayRoutineCallsBackAfterTheFirstPass) {
  auto& object = world.CreateObject("screen");
  auto& animator = object.AddComponent<Animator>();
  auto controller = std::make_shared<AnimatorController>();
  // The clip loops, so it never stops by itself, and the routine has to detect the end of the
  // first pass. At 0.5 s that is 15 frames.
  controller->State("Show", AnimationClip(0.5f, true).Track("", "localScale.x", {{0.0f, 0.0f}, {0.5f, 1.0f}}));
  animator.controller = controller;
  int completions = 0;
  uint64_t completedAt = 0;
  AnimatorExtensions::Play(animator, animator, "Show", 0, 0, [&] {
    ++completions;
    completedAt = world.FrameCount();
  });
  // Long enough to carry the clip well into its second pass, where a repeated callback could show
  // up.
  runner.RunFrames(30);
  EXPECT_EQ(completions, 1) << "a looping state ends the routine after its first pass";
  // The routine reads the time after Update, before the animators advance, so the 15th frame's
  // step is seen in frame 16.
  EXPECT_EQ(completedAt, 16u);
}

TEST_F(UiExtensionsTest, PlayRoutineEndsWithItsHost) {
  auto& object = world.CreateObject("screen");
  auto& animator = object.AddComponent<Animator>();
  auto controller = std::make_shared<AnimatorController>();
  controller->State("Show", AnimationClip(1.0f, false));
  animator.controller = controller;
  bool called = false;
  AnimatorExtensions::Play(animator, animator, "Show", 0, 0, [&] { called = true; });
  runner.RunFrames(5);
  // The animator is also the host of the routine, so destroying its object after 5 of the clip's
  // 30 frames must end the routine. The 40 frames that follow go past the moment when the callback
  // would have come.
  world.Destroy(object);
  runner.RunFrames(40);
  EXPECT_FALSE(called);
}

TEST_F(UiExtensionsTest, EachAddListenerAddsItsOwnEntry) {
  auto& object = world.CreateObject("area");
  auto& trigger = object.AddComponent<PointerTrigger>();
  int calls = 0;
  PointerTriggerExtensions::AddListener(trigger, PointerEventType::PointerDown, [&](const PointerEventData&) { ++calls; });
  PointerTriggerExtensions::AddListener(trigger, PointerEventType::PointerDown, [&](const PointerEventData&) { ++calls; });
  ASSERT_EQ(trigger.triggers.size(), 2u);
  PointerEventData data;
  trigger.OnPointerDown(data);
  EXPECT_EQ(calls, 2);
}

TEST_F(UiExtensionsTest, OneCoordinateSettersAndWorldCentreAndSize) {
  auto& canvasObject = world.CreateObject("canvas");
  canvasObject.AddComponent<Canvas>().matchWidthOrHeight = 0;  // 1 canvas unit = 1 pixel here
  auto& element = world.CreateObject("element", &canvasObject);
  auto& rect = element.AddComponent<LayoutRect>();
  // Both anchors meet in the middle of the canvas, so the size delta is the element's whole size.
  LayoutRectExtensions::SetAnchorMin(rect, 0.5f, 0.5f);
  LayoutRectExtensions::SetAnchorMax(rect, 0.5f, 0.5f);
  LayoutRectExtensions::SetSizeDelta(rect, 200, 100);
  LayoutRectExtensions::SetSizeDeltaX(rect, 300);
  LayoutRectExtensions::SetAnchoredPositionY(rect, 50);
  EXPECT_EQ(rect.SizeDelta(), Vec2(300, 100));
  // The canvas is 1080 by 1920, so its middle is (540, 960), and the anchored y of 50 lifts the
  // centre to 1010.
  Vec3 center = LayoutRectExtensions::GetWorldCenter(rect);
  EXPECT_NEAR(center.x, 540, 1e-3);
  EXPECT_NEAR(center.y, 1010, 1e-3);
  Vec2 size = LayoutRectExtensions::GetWorldSize(rect);
  EXPECT_NEAR(size.x, 300, 1e-3);
  EXPECT_NEAR(size.y, 100, 1e-3);
}

}  // namespace
