// Awaiting tweens from coroutines: completion, kills, and cancellation through the token.
#include "engine/tween/tween_completion.h"
#include "tween_fixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class TweenCompletionTest : public engine::testing::TweenFixture {
 protected:
  float value = 0;
  bool resumed = false;

  // Sets resumed only when the await returns normally, so a cancelled wait leaves it false. The
  // handle and token are taken by value, which keeps them in the coroutine's frame while it is
  // suspended.
  Task<> Wait(TweenHandle tween, CancellationToken token = {}) {
    co_await AwaitCompletion(std::move(tween), std::move(token));
    resumed = true;
  }
};

TEST_F(TweenCompletionTest, FinishesInTheFrameTheTweenCompletes) {
  TweenHandle tween = Linear(value, 1, 0.5);
  Task<> task = Wait(tween);
  // 0.5 s is 15 frames, so the wait must still be open after 14 and over within the fifteenth.
  Frames(14);
  EXPECT_FALSE(task.IsCompleted());
  Frames(1);
  EXPECT_TRUE(task.IsSucceeded());
  EXPECT_TRUE(resumed);
  EXPECT_EQ(value, 1);
}

TEST_F(TweenCompletionTest, KilledTweenEndsTheWaitNormally) {
  TweenHandle tween = Linear(value, 1, 1.0);
  Task<> task = Wait(tween);
  Frames(3);
  tween->Kill();
  // The wait learns of the kill by polling, so it needs one more frame to end.
  Frames(1);
  EXPECT_TRUE(task.IsSucceeded());
  EXPECT_FALSE(tween->IsComplete());
}

TEST_F(TweenCompletionTest, CancellingWhileWaitingKillsTheTweenWhereItStands) {
  int completes = 0;
  TweenHandle tween = Linear(value, 1, 1.0)->OnComplete([&] { ++completes; });
  CancellationSource source;
  Task<> task = Wait(tween, source.Token());
  Frames(6);
  source.Cancel();
  EXPECT_FALSE(tween->IsActive());  // at once, not at the next poll
  Frames(1);
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_FALSE(resumed);
  Frames(30);
  // Six of 30 frames were played before the cancel, and 6 / 30 = 0.2.
  EXPECT_NEAR(value, 0.2f, 1e-4f);
  EXPECT_EQ(completes, 0);
}

TEST_F(TweenCompletionTest, AlreadyCancelledTokenKillsTheTweenBeforeItMoves) {
  // Counts writes, because a write of the start value would not show in value itself.
  int sets = 0;
  TweenHandle tween = Tweens::To<float>([&] { return value; },
                                        [&](float v) {
                                          value = v;
                                          ++sets;
                                        },
                                        1.0f, 1.0);
  CancellationSource source;
  source.Cancel();
  Task<> task = Wait(tween, source.Token());
  // No frame has run yet: the wait is already over when Wait returns.
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_FALSE(tween->IsActive());
  Frames(10);
  EXPECT_EQ(sets, 0);
}

TEST_F(TweenCompletionTest, AwaitingADeadTweenDoesNotSuspendAndNullIsRejected) {
  TweenHandle tween = Linear(value, 1, 1.0);
  tween->Complete();
  Task<> task = Wait(tween);
  EXPECT_TRUE(task.IsSucceeded());
  // Throws from the call itself, without a co_await.
  EXPECT_THROW((void)AwaitCompletion(nullptr), std::invalid_argument);
}

TEST_F(TweenCompletionTest, WorldShutdownEndsTheWaitAsCancelled) {
  // Declared outside the block so that both outlive the world and can be checked after it is gone.
  Task<> task;
  TweenHandle tween;
  {
    World doomed;
    tween = Linear(value, 1, 1.0);
    task = Wait(tween);
    doomed.Step(kStep);
  }
  EXPECT_TRUE(task.IsCanceled());
  EXPECT_FALSE(tween->IsActive());
}

}  // namespace
