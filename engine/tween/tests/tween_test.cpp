// A single tween on the frame loop: easing, loops, delay and callbacks, time scale, integer
// values, killing and completing, links to objects, and what callbacks may safely do.
#include "tween_fixture.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Expected numbers follow from kStep: 30 frames make one second, so a one-second linear tween from
// 0 to 1 moves 1/30 a frame.
class TweenTest : public engine::testing::TweenFixture {};

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float value = 0;
  TweenHandle tween = Tweens::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0);
  EXPECT_EQ(tween->GetEase(), Ease::OutQuad);
  // Halfway through, OutQuad gives 1 - (1 - 0.5)^2 = 0.75, where a linear ease would give 0.5.
  Frames(15);
  EXPECT_NEAR(value, 0.75f, 1e-4f);
  Frames(15);
  EXPECT_EQ(value, 1.0f);
  EXPECT_TRUE(tween->IsComplete());
  EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenStartsNotWhenItIsMade) {
  float value = 0;
  Linear(value, 10, 1.0)->SetDelay(0.5);
  value = 4;  // moved by something else before the delay ran out
  // The first 15 frames use up the delay and the start is read as 4. The next 15 cover half the
  // way to 10, so 4 + 6 * 0.5 = 7; a start read at creation would give 5.
  Frames(15 + 15);
  EXPECT_NEAR(value, 7, 1e-3f);
}

TEST_F(TweenTest, CallbacksRunInOrderAfterTheDelay) {
  float value = 0;
  std::vector<std::string> log;
  int updates = 0;
  int firstUpdateFrame = 0;
  // Tags each entry with the world's frame number, so one comparison checks both order and timing.
  auto at = [&](const char* what) { log.push_back(std::string(what) + "@" + std::to_string(world.FrameCount())); };
  Linear(value, 1, 0.5)
      ->SetDelay(0.5)
      ->OnStart([&] { at("start"); })
      ->OnUpdate([&] {
        if (updates++ == 0) firstUpdateFrame = static_cast<int>(world.FrameCount());
      })
      ->OnComplete([&] { at("complete"); })
      ->OnKill([&] { at("kill"); });
  Frames(14);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(value, 0);
  // Runs to frame 34, past the end at frame 30, so a callback that fired again would show up in
  // the log or the count.
  Frames(20);
  EXPECT_EQ(log, (std::vector<std::string>{"start@15", "complete@30", "kill@30"}));
  // The delay runs out exactly on frame 15 with no time left over, yet the tween starts and
  // updates in that same frame.
  EXPECT_EQ(firstUpdateFrame, 15);
  EXPECT_EQ(updates, 16);  // frames 15..30
}

TEST_F(TweenTest, LoopTypesReplayDifferently) {
  struct Case {
    LoopType type;
    float halfwayThroughSecondLoop;
    float end;
  };
  const Case cases[] = {
      {LoopType::Restart, 5, 10},
      {LoopType::Yoyo, 5, 0},
      {LoopType::Incremental, 15, 20},
  };
  for (const Case& c : cases) {
    // A world per case, made before the tween: Linear is given no world, and the test relies on
    // the tween being driven by this one.
    World fresh;
    float value = 0;
    float highest = 0;
    TweenHandle tween = Linear(value, 10, 1.0)->SetLoops(2, c.type)->OnUpdate([&] { highest = std::max(highest, value); });
    // 45 frames are 1.5 s, half of the second loop. Restart and Yoyo both read 5 there (one
    // rising, one falling), so only the end value tells them apart; Incremental adds the first
    // loop's 10 and reads 15.
    for (int i = 0; i < 45; ++i) fresh.Step(kStep);
    EXPECT_NEAR(value, c.halfwayThroughSecondLoop, 1e-3f) << static_cast<int>(c.type);
    EXPECT_TRUE(tween->IsActive());
    for (int i = 0; i < 15; ++i) fresh.Step(kStep);
    EXPECT_EQ(value, c.end) << static_cast<int>(c.type);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_TRUE(tween->IsComplete());
    // The yoyo went all the way there before coming back.
    if (c.type == LoopType::Yoyo) {
      EXPECT_GE(highest, 10 - 1e-3f);
    }
  }
}

TEST_F(TweenTest, EndlessLoopsKeepGoingUntilKilled) {
  float value = 0;
  TweenHandle tween = Linear(value, 1, 0.5)->SetLoops(-1, LoopType::Yoyo);
  // A loop is 15 frames, so 600 frames are 40 whole loops. Loop 40, counted from 0, is even and
  // therefore runs forward, and 8 more frames put it at 8/15. In an odd loop Complete would land
  // on 0 instead.
  Frames(30 * 20 + 8);
  EXPECT_TRUE(tween->IsActive());
  EXPECT_NEAR(value, 8 / 15.0f, 1e-3f);
  tween->Complete();
  EXPECT_EQ(value, 1.0f);  // the end of the loop it was in (a forward one)
  EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, KillStopsWhereItStandsWhileCompleteJumpsToTheEnd) {
  struct Case {
    const char* name;
    void (*act)(Tween&);
    // Whether the call takes the value to its end and counts as completion; a plain kill does
    // neither.
    bool lands;
  };
  const Case cases[] = {
      {"Kill()", [](Tween& t) { t.Kill(); }, false},
      {"Kill(true)", [](Tween& t) { t.Kill(true); }, true},
      {"Complete()", [](Tween& t) { t.Complete(); }, true},
  };
  for (const Case& c : cases) {
    World fresh;
    float value = 0;
    int completes = 0, kills = 0, updates = 0;
    TweenHandle tween = Linear(value, 30, 1.0)
                            ->OnUpdate([&] { ++updates; })
                            ->OnComplete([&] { ++completes; })
                            ->OnKill([&] { ++kills; });
    // The value moves 30 in 30 frames, so it stands at 10 after ten.
    for (int i = 0; i < 10; ++i) fresh.Step(kStep);
    c.act(*tween);
    float expected = c.lands ? 30 : 10;
    EXPECT_NEAR(value, expected, 1e-3f) << c.name;
    EXPECT_EQ(completes, c.lands ? 1 : 0) << c.name;
    EXPECT_EQ(kills, 1) << c.name;
    EXPECT_EQ(tween->IsComplete(), c.lands) << c.name;
    EXPECT_FALSE(tween->IsActive()) << c.name;
    // Read after the call, not assumed to be 10, because the jump to the end fires OnUpdate once
    // more.
    int updatesAtDeath = updates;
    for (int i = 0; i < 10; ++i) fresh.Step(kStep);
    EXPECT_NEAR(value, expected, 1e-3f) << c.name;
    EXPECT_EQ(updates, updatesAtDeath) << c.name;
    tween->Kill(true);  // a dead handle ignores further calls
    EXPECT_EQ(completes, c.lands ? 1 : 0) << c.name;
    EXPECT_EQ(kills, 1) << c.name;
  }
}

TEST_F(TweenTest, IntegerTweenStepsThroughEveryWholeNumber) {
  int score = 0;
  std::vector<int> seen;
  Tweens::To<int>([&] { return score; },
                  [&](int v) {
                    score = v;
                    seen.push_back(v);
                  },
                  10, 1.0)
      ->SetEase(Ease::Linear);
  // Each frame adds a third, so a whole number lasts about three frames and none is skipped. The 0
  // in the set comes from the first frame, where 0.33 rounds down.
  Frames(30);
  EXPECT_EQ(seen.size(), 30u);  // set on every update, even when the rounded value repeats
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(std::set<int>(seen.begin(), seen.end()), (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(score, 10);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
  Vec3 position(1, 2, 3);
  Tweens::To<Vec3>([&] { return position; }, [&](Vec3 p) { position = p; }, Vec3(0, 5, 0), 0.5)->SetRelative();
  Frames(15);
  EXPECT_NEAR(position.y, 7, 1e-4f);
  // Taken as an absolute end, the 0 in x would have pulled this down to 0.
  EXPECT_EQ(position.x, 1);
}

TEST_F(TweenTest, TimeScaleZeroHoldsScaledTweensButNotUnscaledOnes) {
  float scaled = 0, unscaled = 0;
  TweenHandle a = Linear(scaled, 1, 1.0);
  TweenHandle b = Linear(unscaled, 1, 1.0)->SetUpdate(true);
  world.SetTimeScale(0);
  Frames(15);
  EXPECT_EQ(scaled, 0);
  EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
  world.SetTimeScale(2);
  // At scale 2 a frame is worth 2/30 s to the scaled tween, while the unscaled one still gets 1/30
  // s and plays its second half.
  Frames(15);
  EXPECT_EQ(scaled, 1);  // 15 frames at double speed is the whole second
  EXPECT_FALSE(a->IsActive());
  EXPECT_EQ(unscaled, 1);
}

TEST_F(TweenTest, PausedTweenKeepsItsPlace) {
  float value = 0;
  TweenHandle tween = Linear(value, 1, 1.0);
  Frames(6);
  tween->Pause();
  EXPECT_FALSE(tween->IsPlaying());
  // Without the pause these 30 frames would be more than enough to finish the tween.
  Frames(30);
  EXPECT_NEAR(value, 0.2f, 1e-4f);
  tween->Play();
  Frames(6);
  EXPECT_NEAR(value, 0.4f, 1e-4f);
  // Only the 6 + 6 played frames count: 12 / 30 = 0.4.
  EXPECT_NEAR(tween->Elapsed(), 0.4, 1e-9);
}

TEST_F(TweenTest, LinkedTweenDiesWithItsObjectWithoutCompleting) {
  SceneObject& car = world.CreateObject("car");
  float value = 0;
  int sets = 0, completes = 0, kills = 0;
  TweenHandle tween = Tweens::To<float>([&] { return value; },
                                        [&](float v) {
                                          value = v;
                                          ++sets;
                                        },
                                        1.0f, 1.0)
                          ->SetLink(car)
                          ->OnComplete([&] { ++completes; })
                          ->OnKill([&] { ++kills; });
  Frames(5);
  world.Destroy(car);  // gone at the end of the next frame
  Frames(1);
  int setsAtDestroy = sets;
  // Five frames before Destroy plus the one in which the object is still alive. After that Goto
  // finds the link lost and dies before it renders, so nothing more is set.
  EXPECT_EQ(setsAtDestroy, 6);
  Frames(40);
  EXPECT_EQ(sets, setsAtDestroy);
  EXPECT_FALSE(tween->IsActive());
  EXPECT_FALSE(tween->IsComplete());
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, KillingItselfFromItsOwnUpdateStopsAtOnce) {
  float value = 0;
  int updates = 0, kills = 0;
  TweenHandle tween = Linear(value, 1, 1.0);
  // The callback holds its own handle: the cycle must be broken once the tween is gone (the leak
  // checker would report it otherwise).
  tween->OnUpdate([&, tween] {
         if (++updates == 3) tween->Kill();
       })
      ->OnKill([&] { ++kills; });
  Frames(10);
  // Goto checks for staleness after each callback, so the kill ends the update there and the value
  // stays at 3/30.
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(kills, 1);
  EXPECT_NEAR(value, 0.1f, 1e-4f);
  EXPECT_EQ(system.ActiveCount(), 0);
}

TEST_F(TweenTest, CompletingItselfFromItsOwnUpdateFinishesOnce) {
  float value = 0;
  int completes = 0, kills = 0;
  TweenHandle tween = Linear(value, 1, 1.0);
  // A raw pointer, so the callback does not own the tween that stores it and no reference cycle
  // forms.
  Tween* self = tween.get();
  // Jumping to the end fires OnUpdate again, so Complete is called a second time from inside the
  // first. That inner call must be ignored, or the callbacks would recurse or run twice.
  tween->OnUpdate([&, self] { self->Complete(); })->OnComplete([&] { ++completes; })->OnKill([&] { ++kills; });
  Frames(3);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, TweenMadeInACallbackStartsMovingNextFrame) {
  float first = 0, second = 0;
  // Counts writes, since a write of 0 in the creating frame would leave second looking untouched.
  int secondSets = 0;
  TweenHandle made;
  Linear(first, 1, 0.1)->OnComplete([&] {
    made = Tweens::To<float>([&] { return second; },
                             [&](float v) {
                               second = v;
                               ++secondSets;
                             },
                             1.0f, 1.0);
  });
  // 0.1 s is three frames, so the new tween is made during the third and must wait for the fourth.
  Frames(3);
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->IsActive());
  EXPECT_EQ(secondSets, 0);
  EXPECT_EQ(system.ActiveCount(), 1);
  Frames(1);
  EXPECT_EQ(secondSets, 1);
}

TEST_F(TweenTest, KillAllFromACallbackStopsTweensLaterInTheSameFrame) {
  float a = 0, b = 0, c = 0;
  Linear(a, 1, 1.0)->OnUpdate([&] {
    // a is 4/30 = 0.133 after four frames and 5/30 = 0.167 after five, so this fires in the fifth.
    // It relies on a, made first, being updated before b and c.
    if (a > 0.15f) system.KillAll();
  });
  TweenHandle tb = Linear(b, 1, 1.0);
  TweenHandle tc = Linear(c, 1, 1.0);
  EXPECT_EQ(system.ActiveCount(), 3);
  Frames(10);
  EXPECT_EQ(system.ActiveCount(), 0);
  EXPECT_FALSE(tb->IsActive());
  EXPECT_NEAR(b, 4 / 30.0f, 1e-4f);  // stopped before its fifth step
  EXPECT_NEAR(c, 4 / 30.0f, 1e-4f);
}

TEST_F(TweenTest, ThrowingCallbackIsLoggedAndOnlyItsTweenDies) {
  LogCapture logs;
  float a = 0, b = 0;
  TweenHandle bad = Linear(a, 1, 1.0)->OnUpdate([] { throw std::runtime_error("boom"); });
  TweenHandle good = Linear(b, 1, 1.0);
  // The callback throws in the first frame, leaving two more to show that the other tween keeps
  // running: 3/30 = 0.1.
  Frames(3);
  EXPECT_FALSE(bad->IsActive());
  EXPECT_TRUE(good->IsActive());
  EXPECT_NEAR(b, 0.1f, 1e-4f);
  EXPECT_TRUE(logs.Contains("boom"));
}

TEST_F(TweenTest, ShuttingTheWorldDownKillsEveryTween) {
  float value = 0;
  int kills = 0;
  // Held outside the block, so the handle keeps the tween alive after its world has gone.
  TweenHandle tween;
  {
    World doomed;
    tween = Linear(value, 1, 1.0)->OnKill([&] { ++kills; });
    doomed.Step(kStep);
  }
  EXPECT_FALSE(tween->IsActive());
  EXPECT_EQ(kills, 1);
}

TEST_F(TweenTest, InvalidSetUpIsRejected) {
  float value = 0;
  EXPECT_THROW(Linear(value, 1, -1.0), std::invalid_argument);
  // -1 means endless, so -2 is the first count refused; 0 is accepted and plays once.
  EXPECT_THROW(Linear(value, 1, 1.0)->SetLoops(-2), std::invalid_argument);
  EXPECT_THROW(Tweens::To<float>(nullptr, [](float) {}, 1.0f, 1.0), std::invalid_argument);
}

}  // namespace
