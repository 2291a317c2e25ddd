// The search shared out among worker processes against the same search in one process: every
// state, in the same order, with the same moves to the same states, whether the batches are many
// and small or few, and with the roll ends the workers learn passed between them.
#include "tools/level_check/state_graph.h"

#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace Velmora;
using namespace Velmora::Tools;

namespace {

StateGraph Explore(const char* level, int workers) {
  auto file = std::filesystem::path(VELMORA_SOURCE_DIR) / "assets/levels" / level;
  ExploreOptions options;
  options.workers = workers;
  options.headingStep = 90;
  options.verifySamples = 2;
  return ExploreStates(Main::MakeStageTemplate(Main::StageDescription::Load(file)), options);
}

}  // namespace

TEST(StateGraphTest, WorkersFindTheGraphOneProcessFinds) {
  // Level 5: two queues that roll, learnt by one worker and needed by the others.
  const StateGraph alone = Explore("level_05.json", 1);
  ASSERT_TRUE(alone.exhausted);
  ASSERT_GT(alone.nodes.size(), 100u);
  for (int workers : {3, 7}) {
    const StateGraph shared = Explore("level_05.json", workers);
    EXPECT_TRUE(shared.exhausted) << workers << " workers";
    ASSERT_EQ(shared.nodes.size(), alone.nodes.size()) << workers << " workers";
    for (size_t n = 0; n < alone.nodes.size(); ++n) {
      const StateNode &a = alone.nodes[n], &b = shared.nodes[n];
      // The snapshot kept as a number per car reads back as the state found.
      ASSERT_TRUE(std::ranges::equal(KeyOf(shared.SnapshotOf(static_cast<int>(n)), 90), shared.Key(static_cast<int>(n))))
          << "node " << n;
      ASSERT_TRUE(std::ranges::equal(alone.Key(static_cast<int>(n)), shared.Key(static_cast<int>(n))))
          << "node " << n << ", " << workers << " workers";
      ASSERT_EQ(a.parent, b.parent) << "node " << n;
      ASSERT_EQ(a.goal, b.goal) << "node " << n;
      ASSERT_EQ(a.next.size(), b.next.size()) << "node " << n;
      for (size_t e = 0; e < a.next.size(); ++e) {
        EXPECT_EQ(a.next[e].move, b.next[e].move) << "node " << n;
        EXPECT_EQ(a.next[e].to, b.next[e].to) << "node " << n;
      }
    }
  }
}
