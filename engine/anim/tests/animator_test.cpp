// Animators as the screens use them: states switched by name, normalised time that a caller can
// wait on, poses written through the property registry onto the object and its descendants.
#include "engine/anim/animator.h"
#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/panel_group.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Stands in for a UI colour: a property another module registers for its own component.
struct Tint : Component {
  Vec4 color{1};
};

// Gives each test a Dialog > Panel > Title hierarchy with an animator on the dialog, so the track
// paths "Panel" and "Panel/Title" resolve.
class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    auto table = std::make_shared<AnimatorController>();
    // Show and Hide drive the same scale in opposite directions with different lengths, so a test
    // can tell from the pose alone which one was applied. Pulse loops and moves the title instead.
    table->State("Show", AnimationClip(1.0f).Track("Panel", "localScale", {{0, Vec3(0)}, {1, Vec3(1)}}))
        .State("Hide", AnimationClip(0.5f).Track("Panel", "localScale", {{0, Vec3(1)}, {0.5f, Vec3(0)}}))
        .State(
            "Pulse",
            AnimationClip(1.0f, true).Track("Panel/Title", "localPosition.y", {{0, 0.0f}, {0.5f, 10.0f}, {1, 0.0f}}));
    controller = table;
    animator.controller = controller;
  }
  float PanelScale() const { return panel.GetTransform().LocalScale().x; }
  float TitleY() const { return title.GetTransform().LocalPosition().y; }

  // Members are initialised in this order, and each one below is built from those above it; moving
  // one up would use a reference before it is bound.
  HeadlessRunner runner;
  World& world = runner.GetWorld();
  SceneObject& dialog = world.CreateObject("Dialog");
  SceneObject& panel = world.CreateObject("Panel", &dialog);
  SceneObject& title = world.CreateObject("Title", &panel);
  Animator& animator = dialog.AddComponent<Animator>();
  std::shared_ptr<const AnimatorController> controller;
};

// Both states must report the same normalised time, since looping wraps the pose and not the
// count.
TEST_F(AnimatorTest, NormalisedTimeReachesOneAfterOneDurationAndKeepsCounting) {
  for (const char* state : {"Show", "Pulse"}) {  // non-looping and looping alike
    animator.Play(state);
    runner.RunFrames(30);  // 1 s at 1/30 s a frame
    AnimatorStateInfo info = animator.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName(state));
    EXPECT_GE(info.normalizedTime, 1.0f) << state << ": a caller waiting for 1.0 must not wait an extra frame";
    EXPECT_FLOAT_EQ(info.normalizedTime, 1.0f) << state;
    // Another 45 frames add 1.5 s to the first second, which gives 2.5 on a 1 s clip.
    runner.RunFrames(45);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 2.5f) << state;
  }
  // A non-looping clip holds its last pose past the end; a looping one wraps its pose.
  EXPECT_FLOAT_EQ(TitleY(), 10.0f);  // Pulse at 2.5 is halfway through a cycle: the peak
  animator.Play("Show");
  // Three seconds is three times Show's length, so a wrapped or extrapolated pose would be
  // possible if the end were not held.
  runner.RunFrames(90);
  EXPECT_FLOAT_EQ(PanelScale(), 1.0f);
  AnimatorStateInfo info = animator.GetCurrentStateInfo();
  EXPECT_EQ(info.length, 1.0f);
  EXPECT_FALSE(info.loop);
}

// Steps through frozen, doubled and unscaled time on one running state, so each expected value
// builds on the one before.
TEST_F(AnimatorTest, FollowsScaledTimeUnlessToldOtherwise) {
  animator.Play("Show");
  world.SetTimeScale(0);
  runner.RunFrames(20);
  EXPECT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.0f);
  world.SetTimeScale(2);
  // Six frames are 0.2 s, doubled by the time scale to 0.4.
  runner.RunFrames(6);
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.4f);
  world.SetTimeScale(0);
  animator.useUnscaledTime = true;  // a pause menu keeps animating while the game is frozen
  // The time scale is 0 here, so the extra 0.1 can come only from unscaled time: 0.4 + 3/30 = 0.5.
  runner.RunFrames(3);
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.5f);
}

// Show is halfway when Hide replaces it. Hide at 0.25 has gone from scale 1 to 0.75, which differs
// from Show's 0.5, so a late switch would be noticed.
TEST_F(AnimatorTest, PlaySwitchesAtOnceAndStartsAtTheGivenNormalisedTime) {
  animator.Play("Show");
  runner.RunFrames(15);
  animator.Play("Hide", 0, 0.25f);
  AnimatorStateInfo info = animator.GetCurrentStateInfo(0);
  EXPECT_EQ(info.name, "Hide");
  EXPECT_FLOAT_EQ(info.normalizedTime, 0.25f);
  EXPECT_FLOAT_EQ(PanelScale(), 0.75f) << "the new state's pose shows without waiting a frame";
  runner.RunFrames(3);  // 0.1 s of a 0.5 s clip
  // 0.1 s is 0.2 of Hide's length, added to the start at 0.25.
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.45f);
  // Playing the current state again restarts it.
  animator.Play("Hide");
  EXPECT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.0f);
  // Back at Hide's first key, the scale is 1 again without a frame having run.
  EXPECT_FLOAT_EQ(PanelScale(), 1.0f);
}

// Starting at 0.5 rather than 0 makes an accidental restart of Show visible in the time checked
// below.
TEST_F(AnimatorTest, UnknownStateIsAnErrorNamingItAndChangesNothing) {
  animator.Play("Show", 0, 0.5f);
  LogCapture log;
  animator.Play("Shwo");
  EXPECT_EQ(log.Count(LogSeverity::Error), 1);
  EXPECT_TRUE(log.Contains("'Shwo'"));
  EXPECT_TRUE(log.Contains("'Dialog'"));
  EXPECT_EQ(animator.GetCurrentStateInfo().name, "Show");
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.5f);
  // Nothing played on a layer reads as an empty state.
  EXPECT_EQ(animator.GetCurrentStateInfo(3).name, "");
  // A negative layer is refused even though the state exists, and adds a second error to the
  // count.
  animator.Play("Show", -1);
  EXPECT_EQ(log.Count(LogSeverity::Error), 2);
}

// Covers the two ways an animator can be held, disabled and on an inactive object, and then that
// it resumes from where it stopped.
TEST_F(AnimatorTest, DisabledOrInactiveItHoldsItsPoseAndTime) {
  animator.Play("Show");
  // Six frames are 0.2 s, so the scale saved next is 0.2 as well.
  runner.RunFrames(6);
  const float scale = PanelScale();
  animator.SetEnabled(false);
  panel.GetTransform().SetLocalScale(Vec3(5));  // something else may now move the panel
  runner.RunFrames(10);
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.2f);
  // The 5 survives because a disabled animator writes no pose; a still running one would have put
  // back a scale of at most 1.
  EXPECT_EQ(PanelScale(), 5.0f);
  animator.SetEnabled(true);
  dialog.SetActive(false);
  runner.RunFrames(10);
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.2f);
  dialog.SetActive(true);
  runner.RunFrames(1);
  // The single frame moves Show from 0.2 to about 0.233, so the scale is just above the saved one
  // and the 5 has been overwritten.
  EXPECT_GT(PanelScale(), scale);
  EXPECT_LT(PanelScale(), 1.0f);
}

// Two good tracks are mixed with one bad property and one bad path, to show that a skipped track
// does not hold up the others.
TEST_F(AnimatorTest, DrivesRegisteredPropertiesAndSkipsUnknownOnesWithOneWarning) {
  // The registry is shared by the whole process, so this name stays registered after the test
  // ends.
  AnimationProperties::Register("test.tint", [](SceneObject& o, const Vec4& v) {
    if (auto* tint = o.GetComponent<Tint>()) tint->color = v;
  });
  Tint& tint = title.AddComponent<Tint>();
  auto table = std::make_shared<AnimatorController>();
  table->State("Flash", AnimationClip(1.0f)
                            .Track("Panel/Title", "test.tint", {{0, Vec4(1, 1, 1, 0)}, {1, Vec4(1, 0, 0, 1)}})
                            .Track("Panel", "noSuchProperty", {{0, 1.0f}})
                            .Track("Panel/Missing", "localScale", {{0, Vec3(2)}})
                            .Track("", "localPosition", {{0, Vec3(0)}, {1, Vec3(0, 8, 0)}}));
  animator.controller = table;
  // Bind warns from inside Play, so the capture has to exist before the call.
  LogCapture log;
  animator.Play("Flash");
  runner.RunFrames(15);
  // Halfway from (1, 1, 1, 0) to (1, 0, 0, 1) is (1, 0.5, 0.5, 0.5); the distance allows for
  // rounding.
  EXPECT_NEAR(glm::length(tint.color - Vec4(1, 0.5f, 0.5f, 0.5f)), 0, 1e-5f);
  // The empty target path drives the dialog itself, halfway to 8.
  EXPECT_FLOAT_EQ(dialog.GetTransform().LocalPosition().y, 4.0f);
  EXPECT_EQ(log.Count(LogSeverity::Warning), 2);
  EXPECT_TRUE(log.Contains("noSuchProperty"));
  EXPECT_TRUE(log.Contains("Panel/Missing"));
  animator.Play("Flash");  // playing it again does not repeat the warnings
  EXPECT_EQ(log.Count(LogSeverity::Warning), 2);
}

// Two animators share one table yet keep separate states and times, because those live in each
// animator's layers.
TEST_F(AnimatorTest, TableIsSharedAndItsDefaultStatePlaysFirst) {
  // The fixture's table is held as const, so a copy is made to set the default state on.
  auto table = std::make_shared<AnimatorController>(*controller);
  table->defaultState = "Pulse";
  animator.controller = table;
  SceneObject& other = world.CreateObject("Other");
  // Hide animates "Panel", which is looked up under the second animator's own object, so that
  // object needs a child of this name.
  world.CreateObject("Panel", &other);
  Animator& second = other.AddComponent<Animator>();
  second.controller = table;
  second.Play("Hide");  // an explicit play replaces the default
  // The same 0.1 s is 0.1 of Pulse's 1 s but 0.2 of Hide's 0.5 s.
  runner.RunFrames(3);
  EXPECT_EQ(animator.GetCurrentStateInfo().name, "Pulse");
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.1f);
  EXPECT_EQ(second.GetCurrentStateInfo().name, "Hide");
  EXPECT_FLOAT_EQ(second.GetCurrentStateInfo().normalizedTime, 0.2f);
}

// Listeners (the game's sound) hear each play in the call that made it, and nothing for a play
// that was refused or for the default state an animator wakes up in.
TEST_F(AnimatorTest, OnPlayReportsEachPlayAtOnceButNotTheDefaultState) {
  auto table = std::make_shared<AnimatorController>(*controller);
  table->defaultState = "Pulse";
  animator.controller = table;
  std::vector<std::string> heard;
  Disposable subscription = animator.OnPlay().Subscribe(
      [&](const AnimatorPlayed& p) { heard.push_back(p.state + "@" + std::to_string(p.layer)); });
  // The default state starts on the first of these frames, so the empty list proves it was not
  // reported.
  runner.RunFrames(2);
  EXPECT_EQ(heard, std::vector<std::string>{});
  animator.Play("Show");
  EXPECT_EQ(heard, std::vector<std::string>{"Show@0"});
  {
    LogCapture quiet;
    animator.Play("Shwo");
  }
  // Playing on another layer is reported with its number, and the list checked next has no entry
  // for the refused state in between.
  animator.Play("Hide", 1);
  EXPECT_EQ(heard, (std::vector<std::string>{"Show@0", "Hide@1"}));
  // The listener writes to a local vector while the animator belongs to the fixture and outlives
  // this body, so the link is cut here.
  subscription.Dispose();
}

// Both layers write the panel's scale each frame, and the one applied last is the one seen. After
// 0.1 s Show is at 0.6 and Hide at 0.2, which is a scale of 0.8.
TEST_F(AnimatorTest, HigherLayersWinWhereTheyOverlap) {
  animator.Play("Show", 0, 0.5f);
  animator.Play("Hide", 1, 0.0f);
  runner.RunFrames(3);
  EXPECT_FLOAT_EQ(PanelScale(), 0.8f);  // Hide at 0.1 s of 0.5 s, over Show's 0.6
  EXPECT_TRUE(animator.GetCurrentStateInfo(1).IsName("Hide"));
  EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo(0).normalizedTime, 0.6f);
}

// Samples a 0, 10, 0 ramp with keys at 0, 1 and 2 in each mode, including times before the first
// key and after the last.
TEST(AnimationTrackTest, InterpolatesByTheTracksMode) {
  struct Case {
    KeyInterpolation mode;
    float time, expected;
  };
  // Smooth at 0.25 eases to 0.15625, times 10. Step at exactly 1 already gives 10, because a key
  // takes effect at its own time.
  const Case cases[] = {
      {KeyInterpolation::Linear, -1, 0},          {KeyInterpolation::Linear, 0.5f, 5},
      {KeyInterpolation::Linear, 1.5f, 5},        {KeyInterpolation::Linear, 3, 0},
      {KeyInterpolation::Smooth, 0.25f, 1.5625f}, {KeyInterpolation::Smooth, 0.5f, 5},
      {KeyInterpolation::Step, 0.99f, 0},         {KeyInterpolation::Step, 1, 10},
      {KeyInterpolation::Step, 1.5f, 10},
  };
  for (const Case& c : cases) {
    AnimationClip clip(2);
    // Keys given out of order are sorted.
    clip.Track("", "x", {{1, 10.0f}, {0, 0.0f}, {2, 0.0f}}, c.mode);
    EXPECT_FLOAT_EQ(clip.tracks[0].Sample(c.time).x, c.expected) << static_cast<int>(c.mode) << " at " << c.time;
  }
  AnimationClip clip(1);
  clip.Track("", "colour", {{0, Vec4(0)}, {1, Vec4(1, 0.5f, 0.25f, 1)}});
  EXPECT_EQ(clip.tracks[0].components, 4);
  // These halves are exact in binary, so plain equality works.
  EXPECT_EQ(clip.tracks[0].Sample(0.5f), Vec4(0.5f, 0.25f, 0.125f, 0.5f));
  // One component against two is refused, as is the empty list below.
  EXPECT_THROW(clip.Track("", "mixed", {{0, 1.0f}, {1, Vec2(1)}}), std::invalid_argument);
  EXPECT_THROW(clip.Track("", "empty", {}), std::invalid_argument);
}

}  // namespace

namespace {

// Drives a UI property that the test does not register itself, so it also checks that the built-in
// registry includes the UI's list. Fifteen frames are 0.5 s, the full clip, which brings the
// opacity to its last key.
TEST(AnimatorUiPropertiesTest, PanelGroupOpacityIsDrivenByAState) {
  engine::HeadlessRunner runner;
  auto& world = runner.GetWorld();
  auto& screen = world.CreateObject("screen");
  screen.AddComponent<engine::LayoutRect>();
  auto& group = screen.AddComponent<engine::PanelGroup>();
  auto& animator = screen.AddComponent<engine::Animator>();
  auto controller = std::make_shared<engine::AnimatorController>();
  controller->State("Show",
                    engine::AnimationClip(0.5f, false).Track("", "PanelGroup.alpha", {{0.0f, 0.0f}, {0.5f, 1.0f}}));
  animator.controller = controller;
  animator.Play("Show");
  runner.RunFrames(15);
  EXPECT_NEAR(group.alpha, 1.0f, 1e-4);
}

}  // namespace
