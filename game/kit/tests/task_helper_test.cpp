// Races of choices: who wins, what the losers see, and how cancellation ends a race.
#include "game/kit/task_helper.h"

#include "engine/app/headless_runner.h"

#include <gtest/gtest.h>

#include <string>

using namespace engine;
using Wirra::Game::TaskHelper;

namespace {

// A stand-in for a dialog button: its wait ends when clicked, or as cancelled with its token.
struct FakeButton {
  bool clicked = false;
  bool sawCancel = false;
  // The coroutine keeps a pointer to this button, so the button must outlive the wait.
  Task<> WaitClick(CancellationToken token) {
    try {
      co_await WaitUntil([this] { return clicked; }, token);
    } catch (const OperationCanceledException&) {
      sawCancel = true;
      // Without the rethrow the task would end as succeeded, and the race would take the
      // cancellation for a click.
      throw;
    }
  }
  // The lambda is no coroutine itself; it only passes the call on. The task therefore depends on
  // the button, not on the lambda, which is gone once the race has started.
  auto Factory() {
    return [this](CancellationToken token) { return WaitClick(token); };
  }
};

Task<int> ValueAfter(int frames, int value, CancellationToken token) {
  co_await DelayFrames(frames, token);
  co_return value;
}

class TaskHelperTest : public ::testing::Test {
 protected:
  HeadlessRunner runner;
};

TEST_F(TaskHelperTest, SecondButtonClickedFirstWinsAndTheFirstWaitIsCancelledRightAfter) {
  FakeButton ok, cancel;
  Task<int> race = TaskHelper::WhenAnyWithCancellation(ok.Factory(), cancel.Factory(), CancellationToken());
  runner.RunFrames(2);
  cancel.clicked = true;
  runner.RunFrames(1);
  ASSERT_TRUE(race.IsSucceeded());
  EXPECT_EQ(race.Result(), 1);
  // The race cancels the linked token when it has its winner. The extra frame gives the losing
  // wait time to notice and record it.
  runner.RunFrames(1);
  EXPECT_TRUE(ok.sawCancel);
}

TEST_F(TaskHelperTest, ThreeWayRacePicksTheThird) {
  FakeButton a, b, c;
  Task<int> race = TaskHelper::WhenAnyWithCancellation(a.Factory(), b.Factory(), c.Factory(), CancellationToken());
  c.clicked = true;
  runner.RunFrames(1);
  EXPECT_EQ(race.Result(), 2);
}

TEST_F(TaskHelperTest, AlreadyCancelledCallerTokenCompletesNormallyWithIndexZero) {
  CancellationSource caller;
  caller.Cancel();
  FakeButton a, b;
  Task<int> race = TaskHelper::WhenAnyWithCancellation(a.Factory(), b.Factory(), caller.Token());
  // No frame has run yet. The linked token is cancelled from the start, so both waits end inside
  // the call, and RunRace turns that cancellation into its default result, index 0.
  ASSERT_TRUE(race.IsSucceeded());
  EXPECT_EQ(race.Result(), 0);
  EXPECT_TRUE(a.sawCancel && b.sawCancel) << "the factories still ran, with a cancelled token";

  auto typed = TaskHelper::WhenAnyWithCancellation([](CancellationToken t) { return ValueAfter(3, 5, t); },
                                                   [](CancellationToken t) { return ValueAfter(3, 6, t); },
                                                   caller.Token());
  // The second 0 is a default int, not a winner's value; a real win of the first task would have
  // given 5.
  EXPECT_EQ(typed.Result(), (std::tuple<int, int>{0, 0}));
}

TEST_F(TaskHelperTest, CallerCancellingMidRaceLooksLikeAWinOfTheFirst) {
  CancellationSource caller;
  FakeButton a, b;
  Task<int> race = TaskHelper::WhenAnyWithCancellation(a.Factory(), b.Factory(), caller.Token());
  runner.RunFrames(2);
  caller.Cancel();
  runner.RunFrames(1);
  ASSERT_TRUE(race.IsSucceeded());
  // The same 0 that a click on a would give, so only the caller's own token tells the two apart.
  EXPECT_EQ(race.Result(), 0);
}

TEST_F(TaskHelperTest, TwoAlreadyFinishedTasksLowerPositionWins) {
  auto race = TaskHelper::WhenAnyWithCancellation([](CancellationToken) { return Task<int>::FromResult(10); },
                                                  [](CancellationToken) { return Task<int>::FromResult(20); },
                                                  CancellationToken());
  EXPECT_EQ(race.Result(), (std::tuple<int, int>{0, 10}));
}

TEST_F(TaskHelperTest, TaskCancelledByAnotherTokenEndsTheRaceAsCancelled) {
  CancellationSource owner;  // e.g. the button's object was destroyed
  FakeButton b;
  // The factories live only until the race call returns, so a coroutine lambda has to read its
  // captures before it first suspends, as it does here with owner.
  auto race = TaskHelper::WhenAnyWithCancellation(
      [&](CancellationToken) -> Task<> { co_await WaitUntil([] { return false; }, owner.Token()); }, b.Factory(),
      CancellationToken());
  owner.Cancel();
  runner.RunFrames(1);
  // The race is not linked to owner's token. RunRace finds its own source not cancelled and
  // rethrows, instead of returning index 0 as it does for the caller's token.
  EXPECT_TRUE(race.IsCanceled());
}

TEST_F(TaskHelperTest, OrdinaryErrorFailsTheRaceAndTheOthersKeepRunning) {
  FakeButton b;
  auto race = TaskHelper::WhenAnyWithCancellation(
      [](CancellationToken t) -> Task<> {
        // Waiting a frame first lets the factory return a running task, so the error reaches the
        // race through WhenAny and not while the factories are being started.
        co_await NextFrame(t);
        throw std::runtime_error("dialog broke");
      },
      b.Factory(), CancellationToken());
  runner.RunFrames(2);
  EXPECT_TRUE(race.IsFaulted());
  EXPECT_THROW(race.Result(), std::runtime_error);
  runner.RunFrames(2);
  // RunRace catches cancellations only. Any other error leaves it before linked.Cancel(), so the
  // second wait goes on.
  EXPECT_FALSE(b.sawCancel);
  // The wait still points at b, so it is brought to its end before b goes out of scope.
  b.clicked = true;
  runner.RunFrames(1);
}

TEST_F(TaskHelperTest, FactoryThrowingFailsTheRaceWithoutCancellingEarlierTasks) {
  struct Case {
    const char* name;
    std::function<Task<>(CancellationToken)> second;
  };
  Case cases[] = {
      {"coroutine that throws before its first await",
       [](CancellationToken) -> Task<> {
         throw std::logic_error("no dialog");
         // Never reached, but its presence makes the lambda a coroutine, so the exception is
         // stored in the returned task. The plain function in the next case throws straight into
         // StartRace, which wraps the exception in a failed task.
         co_return;
       }},
      {"plain function that throws", [](CancellationToken) -> Task<> { throw std::logic_error("no dialog"); }},
  };
  for (auto& c : cases) {
    FakeButton a;
    auto race = TaskHelper::WhenAnyWithCancellation(a.Factory(), c.second, CancellationToken());
    EXPECT_TRUE(race.IsFaulted()) << c.name;
    EXPECT_THROW(race.Result(), std::logic_error) << c.name;
    runner.RunFrames(1);
    EXPECT_FALSE(a.sawCancel) << c.name;
    a.clicked = true;
    runner.RunFrames(1);
  }
}

TEST_F(TaskHelperTest, ResultShapes) {
  // Left task with a result against a right task without one.
  FakeButton right;
  auto leftWins = TaskHelper::WhenAnyWithCancellation(
      [](CancellationToken t) { return ValueAfter(1, 7, t); }, right.Factory(), CancellationToken());
  FakeButton right2;
  // Clicked before the race starts, so the right side wins while the left still has five frames to
  // wait.
  right2.clicked = true;
  auto rightWins = TaskHelper::WhenAnyWithCancellation(
      [](CancellationToken t) { return ValueAfter(5, 7, t); }, right2.Factory(), CancellationToken());
  // One result type over several factories.
  auto same = TaskHelper::WhenAnyWithCancellation([](CancellationToken t) { return ValueAfter(4, 1, t); },
                                                  [](CancellationToken t) { return ValueAfter(2, 2, t); },
                                                  [](CancellationToken t) { return ValueAfter(3, 3, t); },
                                                  CancellationToken());
  // A result type per factory.
  auto mixed = TaskHelper::WhenAnyWithCancellation(
      [](CancellationToken t) { return ValueAfter(4, 1, t); },
      [](CancellationToken t) -> Task<std::string> {
        co_await DelayFrames(1, t);
        co_return "second";
      },
      CancellationToken());
  // Five frames cover the longest delay in the four races.
  runner.RunFrames(5);
  EXPECT_EQ(leftWins.Result(), (std::tuple<bool, int>{true, 7}));
  // The right side has no value to hand over, so the int stays at its default and false marks the
  // winner.
  EXPECT_EQ(rightWins.Result(), (std::tuple<bool, int>{false, 0}));
  // The delays are 4, 2 and 3 frames, so the task at index 1 wins with its value 2.
  EXPECT_EQ(same.Result(), (std::tuple<int, int>{1, 2}));
  // Only the winner's field is filled: the int of the slower first task stays 0.
  EXPECT_EQ(mixed.Result(), (std::tuple<int, int, std::string>{1, 0, "second"}));
}

TEST_F(TaskHelperTest, FifteenFactoriesAreAccepted) {
  auto f = [](int frames) { return [frames](CancellationToken t) { return ValueAfter(frames, frames, t); }; };
  // The shortest delay stands last, at index 14, so the result also shows that the highest
  // position allowed is reported correctly.
  auto race = TaskHelper::WhenAnyWithCancellation(f(20), f(19), f(18), f(17), f(16), f(15), f(14), f(13), f(12),
                                                  f(11), f(10), f(9), f(8), f(7), f(3), CancellationToken());
  runner.RunFrames(3);
  EXPECT_EQ(race.Result(), (std::tuple<int, int>{14, 3}));
}

}  // namespace
