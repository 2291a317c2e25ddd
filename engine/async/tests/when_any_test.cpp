// Races and joins of tasks.
#include "engine/app/headless_runner.h"
#include "engine/async/async.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class WhenAnyTest : public ::testing::Test {
 protected:
  HeadlessRunner runner;
  // Finishes during the frame numbered `frames` after the call, which lets each test set the
  // finishing order by numbers alone.
  static Task<int> After(int frames, int value) {
    co_await DelayFrames(frames);
    co_return value;
  }
};

TEST_F(WhenAnyTest, FirstToFinishWins) {
  // The race's result is the winner's position, not its value; the values here merely equal the
  // positions.
  Task<int> race = WhenAny(After(5, 0), After(2, 1), After(3, 2));
  runner.RunFrames(2);
  ASSERT_TRUE(race.IsCompleted());
  EXPECT_EQ(race.Result(), 1);
}

TEST_F(WhenAnyTest, AmongAlreadyFinishedTheLowestPositionWins) {
  // Position 0 is still pending and is passed over, so position 1 wins without a frame being run.
  Task<int> race = WhenAny(After(4, 0), Task<int>::FromResult(1), Task<int>::FromResult(2));
  ASSERT_TRUE(race.IsCompleted());
  EXPECT_EQ(race.Result(), 1);
}

TEST_F(WhenAnyTest, AFailedWinnerFailsTheRaceAndLaterLosersAreIgnored) {
  auto failing = []() -> Task<int> {
    co_await NextFrame();
    throw std::runtime_error("first and broken");
  };
  // Kept in a local so that its own result can be read after the race is over.
  Task<int> slow = After(3, 7);
  Task<int> race = WhenAny(slow, failing());
  runner.RunFrames(1);
  EXPECT_TRUE(race.IsFaulted());
  EXPECT_THROW(race.Result(), std::runtime_error);
  runner.RunFrames(3);
  EXPECT_EQ(slow.Result(), 7) << "the loser runs on";
}

TEST_F(WhenAnyTest, WhenAllWaitsForEveryTask) {
  Task<> all = WhenAll(After(1, 0), After(3, 0));
  runner.RunFrames(2);
  EXPECT_FALSE(all.IsCompleted());
  runner.RunFrames(1);
  EXPECT_TRUE(all.IsSucceeded());
}

}  // namespace
