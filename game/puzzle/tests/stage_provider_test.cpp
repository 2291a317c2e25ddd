// Stages the provider builds one after another share one navigation tile cache: a later lot's
// first scan finds tiles an earlier lot built (the open ground round the cars), and its graph
// searches exactly as a graph of its own that builds every tile.
#include "game/puzzle/tests/puzzle_fixture.h"

#include "engine/nav/nav_graph.h"
#include "engine/nav/tile_cache.h"
#include "engine/platform/json_asset.h"

using namespace Velmora;
using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

class StageProviderTest : public PuzzleFixture {};

TEST_F(StageProviderTest, ALaterLotReusesTheTilesOfEarlierOnesAndSearchesAsIfItBuiltThemAll) {
  const auto levels = engine::AssetsFolder() / "levels";
  engine::NavGraph& first = *Load(levels / "level_01.json").GetSceneObject().GetComponent<engine::NavGraph>();
  ASSERT_TRUE(first.Scan());
  const std::shared_ptr<engine::TileCache> cache = first.tileCache;
  ASSERT_TRUE(cache);
  Stage& stage = Load(levels / "level_02.json");
  engine::NavGraph& shared = *stage.GetSceneObject().GetComponent<engine::NavGraph>();
  EXPECT_EQ(shared.tileCache, cache) << "the next level's stage has a cache of its own";
  const uint64_t hits = cache->Hits();
  ASSERT_TRUE(shared.Scan());
  EXPECT_GT(cache->Hits(), hits) << "no tile of the first lot served the second";

  // The same settings, no cache: every tile built for this lot alone.
  auto& own = world.CreateObject("Own Graph").AddComponent<engine::NavGraph>();
  own.groundMin = shared.groundMin;
  own.groundMax = shared.groundMax;
  own.groundHeight = shared.groundHeight;
  own.cellSize = shared.cellSize;
  own.agentRadius = shared.agentRadius;
  own.agentHeight = shared.agentHeight;
  own.obstacleMask = shared.obstacleMask;
  own.scanOnStart = false;
  ASSERT_TRUE(own.Scan());
  // From every car and every space to every space.
  std::vector<engine::Vec3> starts;
  for (const auto& car : stage.Cars()) starts.push_back(car->Position());
  std::vector<ParkingSpace*> spaces = world.FindObjectsOfType<ParkingSpace>();
  for (ParkingSpace* space : spaces) starts.push_back(space->CenterPosition());
  int searches = 0;
  for (engine::Vec3 start : starts)
    for (ParkingSpace* space : spaces) {
      const engine::NavPath a = shared.FindPath(start, space->CenterPosition());
      const engine::NavPath b = own.FindPath(start, space->CenterPosition());
      ASSERT_EQ(a.error, b.error);
      ASSERT_EQ(a.partial, b.partial);
      ASSERT_EQ(a.vectorPath, b.vectorPath) << "from " << start.x << ", " << start.z << " to space "
                                            << ToString(space->GetParkingNo());
      ++searches;
    }
  EXPECT_GE(searches, 8);
}

}  // namespace
