// Which world is "current" while several live at once and end in any order: always the newest
// one still alive, never one already destroyed.
#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using namespace engine;

namespace {

World* CurrentOrNull() { return World::HasCurrent() ? &World::Current() : nullptr; }

TEST(WorldCurrentTest, DestroyingWorldsInAnyOrderLeavesTheNewestLiveOneCurrent) {
  World* outside = CurrentOrNull();
  std::array<int, 3> order{0, 1, 2};
  do {
    SCOPED_TRACE(::testing::Message() << "destroyed in order " << order[0] << order[1] << order[2]);
    std::vector<std::unique_ptr<World>> worlds;
    for (int i = 0; i < 3; ++i) worlds.push_back(std::make_unique<World>());
    EXPECT_EQ(CurrentOrNull(), worlds[2].get());
    for (int index : order) {
      worlds[index].reset();
      auto newest = std::find_if(worlds.rbegin(), worlds.rend(), [](auto& w) { return w != nullptr; });
      World* expected = newest == worlds.rend() ? outside : newest->get();
      ASSERT_EQ(CurrentOrNull(), expected);
      // Touching it proves it is alive (AddressSanitizer stops on a destroyed one).
      if (expected) World::Current().CreateObject("probe");
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(WorldCurrentTest, AWorldMadeAfterAnOlderOneEndedBecomesCurrentAndHandsBackOnItsEnd) {
  World* outside = CurrentOrNull();
  auto first = std::make_unique<World>();
  auto second = std::make_unique<World>();
  first.reset();
  auto third = std::make_unique<World>();
  EXPECT_EQ(CurrentOrNull(), third.get());
  third.reset();
  EXPECT_EQ(CurrentOrNull(), second.get());
  second.reset();
  EXPECT_EQ(CurrentOrNull(), outside);
}

}  // namespace
