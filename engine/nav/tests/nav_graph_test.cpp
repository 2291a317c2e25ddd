// Paths over the lot: around obstacles, to the nearest reachable point, and with the graph
// rebuilt only when asked.
#include "engine/core/log.h"
#include "nav_fixture.h"

#include <functional>
#include <random>

using namespace engine;
using namespace engine::testing;

namespace {

TEST_F(NavFixture, OpenGroundGivesAStraightTwoPointPathFromTheStartItself) {
  AddBox({3, 0.5f, 3.5f}, {0.5f, 1, 0.5f});  // out of the way
  Vec3 start{-2, 0, -3}, end{2, 0, 2.5f};
  NavPath path = graph->FindPath(start, end);
  ASSERT_FALSE(path.error);
  ASSERT_EQ(path.vectorPath.size(), 2u);
  EXPECT_EQ(path.vectorPath[0], start);
  EXPECT_NEAR(glm::length(path.vectorPath[1] - end), 0, 1e-4f);
  EXPECT_FALSE(path.partial);
}

struct DetourCase {
  const char* name;
  std::function<Collider&(NavFixture&)> build;
  Vec3 start, end;
  float longestFair;  // a little over the shortest way round the grown obstacle
  friend void PrintTo(const DetourCase& c, std::ostream* os) { *os << c.name; }
};

class PathAroundObstacleTest : public NavFixture, public ::testing::WithParamInterface<DetourCase> {};

TEST_P(PathAroundObstacleTest, BendsAroundAndKeepsTheAgentClear) {
  const DetourCase& c = GetParam();
  Collider& obstacle = c.build(*this);
  ASSERT_TRUE(graph->Scan());
  NavPath path = graph->FindPath(c.start, c.end);
  ASSERT_FALSE(path.error);
  EXPECT_FALSE(path.partial);
  ASSERT_GE(path.vectorPath.size(), 3u);
  EXPECT_NEAR(glm::length(path.vectorPath.back() - c.end), 0, 1e-4f);
  EXPECT_GT(Deviation(path), 1.0f);
  // Never through the obstacle, and clear of it by the agent's radius less the graph's precision
  // (half a cell for the cells, one cell for Recast's contour simplification).
  EXPECT_GE(Clearance(path, obstacle), graph->agentRadius - 1.5f * graph->cellSize);
  EXPECT_LT(path.Length(), c.longestFair);
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, PathAroundObstacleTest,
    ::testing::Values(
        // A wall from the left edge to x = 1.5; the way round is past its right end.
        DetourCase{"wall", [](NavFixture& f) -> Collider& { return f.AddBox({-1, 0.5f, 0}, {5, 1, 0.4f}); },
                   {-1, 0, -2}, {-1, 0, 2}, 7.8f},
        DetourCase{"turned_wall",
                   [](NavFixture& f) -> Collider& { return f.AddBox({-0.5f, 0.5f, 0}, {5, 1, 0.4f}, 20); },
                   {-1, 0, -2}, {-1, 0, 2}, 7.1f},
        DetourCase{"boulder", [](NavFixture& f) -> Collider& { return f.AddSphere({0, 0.5f, 0}, 1.2f); },
                   {0, 0, -3}, {0, 0, 3}, 7.4f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavFixture, DestinationInsideAnObstacleEndsAtItsGrownBorder) {
  BoxCollider& parked = AddBox({1, 0.5f, 1}, {1, 1, 2}, 0, kCarLayer);
  Vec3 destination{1, 0, 1.2f};
  NavPath path = graph->FindPath({-2, 0, -3}, destination);
  ASSERT_FALSE(path.error);
  EXPECT_TRUE(path.partial);
  EXPECT_GT(glm::length(path.End() - destination), 0.3f);
  // The end is the nearest point the agent can reach: one radius from the box.
  EXPECT_NEAR(GroundDistance(parked, path.End()), graph->agentRadius, graph->cellSize);
}

TEST_F(NavFixture, UnreachableSideOfTheLotEndsAtTheNearestReachablePoint) {
  AddBox({0, 0.5f, 0}, {8, 1, 0.4f});  // cuts the lot in two
  NavPath path = graph->FindPath({1, 0, -2.5f}, {1.5f, 0, 2});
  ASSERT_FALSE(path.error);
  EXPECT_TRUE(path.partial);
  // Straight across is (1.5, -0.7): the wall's face at z = -0.2 less the radius.
  EXPECT_NEAR(path.End().x, 1.5f, graph->cellSize);
  EXPECT_NEAR(path.End().z, -0.7f, graph->cellSize);
}

TEST_F(NavFixture, CollidersOutsideTheObstacleMaskAreIgnored) {
  AddBox({0, 0.5f, 0}, {8, 1, 0.4f}, 0, kMovingCarLayer);
  AddBox({0, 0.5f, 2}, {8, 1, 0.4f}, 0, kDefaultLayer);
  NavPath path = graph->FindPath({0, 0, -3}, {0, 0, 3});
  EXPECT_EQ(path.vectorPath.size(), 2u);
  EXPECT_FALSE(path.partial);
}

TEST_F(NavFixture, ObstaclesOutsideTheAgentsHeightBandAreIgnored) {
  AddBox({0, -0.5f, 0}, {7, 1, 8});         // the ground slab, top at the ground
  AddBox({0, 3, 0}, {8, 1, 0.4f});          // a gantry above the agent's 2 units
  AddSphere({0, -0.9f, 2}, 1.0f);           // a dome that peeks 0.1 above the ground
  NavPath path = graph->FindPath({1.5f, 0, -3}, {1.5f, 0, 3});
  EXPECT_EQ(path.vectorPath.size(), 2u);
  EXPECT_FALSE(path.partial);
  // The dome blocks only where it crosses the ground, a disc of radius sqrt(1 - 0.81) = 0.44,
  // grown by the agent's 0.5 (its full radius would reach 1.5).
  EXPECT_FALSE(graph->IsWalkable({0.7f, 0, 2}));
  EXPECT_TRUE(graph->IsWalkable({1.15f, 0, 2}));
}

TEST_F(NavFixture, TheGraphIsASnapshotUntilTheNextScan) {
  BoxCollider& wall = AddBox({-1, 0.5f, 0}, {5, 1, 0.4f});
  Vec3 start{-1, 0, -2}, end{-1, 0, 2};
  ASSERT_TRUE(graph->Scan());
  EXPECT_GE(graph->FindPath(start, end).vectorPath.size(), 3u);

  wall.GetTransform().SetPosition({-1, 0.5f, 3.6f});  // pushed against the far edge
  EXPECT_GE(graph->FindPath(start, end).vectorPath.size(), 3u);
  ASSERT_TRUE(graph->Scan());
  EXPECT_EQ(graph->FindPath(start, end).vectorPath.size(), 2u);

  wall.GetTransform().SetPosition({-1, 0.5f, 0});
  NavGraph::ScanAll(world);  // what a move does: rescan every graph
  EXPECT_GE(graph->FindPath(start, end).vectorPath.size(), 3u);

  wall.GetSceneObject().SetActive(false);
  ASSERT_TRUE(graph->Scan());
  EXPECT_EQ(graph->FindPath(start, end).vectorPath.size(), 2u);
}

TEST_F(NavFixture, AgentStartingInsideAnObstacleStillFindsItsWay) {
  BoxCollider& self = AddBox({-1, 0.5f, -2}, {1, 1, 2}, 0, kCarLayer);
  AddBox({0.9f, 0.5f, -2}, {1, 1, 2}, 0, kCarLayer);  // a neighbour whose grown footprint reaches the start too
  Vec3 start{-1, 0, -2}, end{-1, 0, 3};

  // Its own collider left out of the scan: open ground all the way.
  std::vector<Collider*> ignored{&self};
  ASSERT_TRUE(graph->Scan(ignored));
  NavPath free = graph->FindPath(start, end);
  ASSERT_FALSE(free.error);
  EXPECT_EQ(free.vectorPath.size(), 2u);

  // Counted as an obstacle: the path leaves by the nearest walkable point, then goes on.
  ASSERT_TRUE(graph->Scan());
  EXPECT_FALSE(graph->IsWalkable(start));
  NavPath out = graph->FindPath(start, end);
  ASSERT_FALSE(out.error);
  EXPECT_FALSE(out.partial);
  ASSERT_GE(out.vectorPath.size(), 3u);
  EXPECT_EQ(out.vectorPath[0], start);
  EXPECT_NEAR(GroundDistance(self, out.vectorPath[1]), graph->agentRadius, graph->cellSize);
  EXPECT_NEAR(glm::length(out.End() - end), 0, 1e-4f);
}

TEST_F(NavFixture, UnusableSettingsOrABlockedLotGiveAnErrorPathNotACrash) {
  LogCapture log;
  graph->cellSize = 0;
  EXPECT_FALSE(graph->Scan());
  EXPECT_TRUE(graph->FindPath({0, 0, 0}, {1, 0, 1}).error);
  EXPECT_EQ(log.Count(LogSeverity::Error), 1);
  EXPECT_TRUE(log.Contains("unusable settings"));

  graph->cellSize = 0.1f;
  AddBox({0, 0.5f, 0}, {7, 1, 8});
  EXPECT_FALSE(graph->Scan());
  NavPath path = graph->FindPath({0, 0, 0}, {1, 0, 1});
  EXPECT_TRUE(path.error);
  EXPECT_TRUE(path.vectorPath.empty());
}

TEST_F(NavFixture, EnabledGraphScansOnItsFirstFrameAndIsTheActiveOne) {
  EXPECT_FALSE(graph->IsScanned());
  runner.RunFrames(1);
  EXPECT_TRUE(graph->IsScanned());
  EXPECT_EQ(NavGraph::Active(world), graph);
  graph->SetEnabled(false);
  EXPECT_EQ(NavGraph::Active(world), nullptr);
}

// A wall with a gap that random boxes sometimes close: whenever the one search from a start says
// an end cannot be come near, the path to it must indeed end farther away (or fail); and it does
// say so for some ends, else it would save no search.
TEST_F(NavFixture, EndsSaidOutOfReachAreNeverComeNearByAPath) {
  AddBox({-1, 0.5f, 0}, {5, 1, 0.3f});
  std::mt19937 random{3};
  std::uniform_real_distribution<float> along(-1, 1);
  const float tolerance = 0.3f;
  int refused = 0;
  for (int round = 0; round < 8; ++round) {
    std::vector<BoxCollider*> boxes;
    for (int i = 0; i < 6; ++i)
      boxes.push_back(&AddBox({along(random) * 3, 0.5f, along(random) * 3.5f}, {0.9f, 1, 1.8f}, along(random) * 90));
    Physics::SyncTransforms();
    graph->Scan();
    std::vector<Vec3> ends;
    for (int i = 0; i < 30; ++i) ends.push_back({along(random) * 3.4f, 0, along(random) * 3.9f});
    for (int s = 0; s < 5; ++s) {
      Vec3 start{along(random) * 3.4f, 0, along(random) * 3.9f};
      std::vector<bool> near = graph->MayEndNear(start, ends, tolerance);
      ASSERT_EQ(near.size(), ends.size());
      for (size_t i = 0; i < ends.size(); ++i) {
        if (near[i]) continue;
        ++refused;
        NavPath path = graph->FindPath(start, ends[i]);
        if (path.error) continue;
        Vec3 end = path.End();
        EXPECT_GT(glm::length(Vec2(end.x - ends[i].x, end.z - ends[i].z)), tolerance) << "round " << round;
      }
    }
    for (BoxCollider* box : boxes) world.DestroyImmediate(box->GetSceneObject());
  }
  EXPECT_GT(refused, 50);
}

}  // namespace
