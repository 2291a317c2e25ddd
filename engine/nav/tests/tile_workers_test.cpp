// The tile builders' runs: every index once, each slot on one thread at a time, and a second
// caller while the helpers are taken runs its own work on its own thread.
#include "engine/nav/tile_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace engine;

namespace {

class TileWorkersTest : public ::testing::Test {
 protected:
  void TearDown() override { TileWorkers::SetHelpers(helpersBefore); }
  int helpersBefore = TileWorkers::Helpers();
};

// Runs `count` indices that each take a moment, and checks what TileWorkers promises.
void CheckRun(int count, std::atomic<int>* bySlot, bool onCaller) {
  std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
  const std::thread::id caller = std::this_thread::get_id();
  TileWorkers::Run(count, [&](int index, int slot) {
    ASSERT_GE(slot, 0);
    ASSERT_LE(slot, TileWorkers::Helpers());
    if (onCaller) {
      EXPECT_EQ(std::this_thread::get_id(), caller) << "the helpers were taken";
    }
    EXPECT_EQ(bySlot[slot]++, 0) << "two threads at once on slot " << slot;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    --bySlot[slot];
    ++runs[static_cast<size_t>(index)];
  });
  for (int i = 0; i < count; ++i) EXPECT_EQ(runs[static_cast<size_t>(i)], 1) << "index " << i;
}

TEST_F(TileWorkersTest, EveryIndexRunsOnceAndNoSlotRunsTwiceAtOnce) {
  for (int helpers : {0, 1, TileWorkers::kMaxHelpers}) {
    SCOPED_TRACE("helpers " + std::to_string(helpers));
    TileWorkers::SetHelpers(helpers);
    for (int count : {0, 1, 2, 7, 40}) {
      std::atomic<int> bySlot[1 + TileWorkers::kMaxHelpers] = {};
      CheckRun(count, bySlot, helpers == 0);
    }
  }
}

TEST_F(TileWorkersTest, ASecondCallerWhileTheHelpersAreTakenRunsOnItsOwnThread) {
  TileWorkers::SetHelpers(TileWorkers::kMaxHelpers);
  std::atomic<bool> inside{false}, release{false};
  std::thread first([&] {
    TileWorkers::Run(2, [&](int, int) {
      inside = true;
      while (!release) std::this_thread::yield();
    });
  });
  while (!inside) std::this_thread::yield();
  std::atomic<int> bySlot[1 + TileWorkers::kMaxHelpers] = {};
  CheckRun(5, bySlot, true);
  release = true;
  first.join();
}

}  // namespace
