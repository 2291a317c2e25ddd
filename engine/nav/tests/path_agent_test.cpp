// An agent asks for a path from where it stands; its seeker holds and announces the result.
#include "engine/core/log.h"
#include "engine/nav/path_agent.h"
#include "engine/nav/seeker.h"
#include "nav_fixture.h"

using namespace engine;
using namespace engine::testing;

namespace {

// Puts a PathAgent on a car, calls SearchPath() and reads the outcome from the Seeker on the same
// object. The search runs inside that call, so results are checked straight after it, without
// running a frame. The cases cover a detour followed by a second search, a destination inside an
// obstacle, and a world with no graph.
TEST_F(NavFixture, SearchFinishesInsideTheCallAndTheSeekerHoldsThePath) {
  AddBox({-1, 0.5f, 0}, {5, 1, 0.4f});
  SceneObject& car = world.CreateObject("car");
  car.GetTransform().SetPosition({-1, 0, -2});
  PathAgent& agent = car.AddComponent<PathAgent>();
  Seeker& seeker = car.AddComponent<Seeker>();
  int delivered = 0;
  bool pendingDuringDelivery = false;
  auto subscription = seeker.OnPathComplete().Subscribe([&](const NavPath& path) {
    ++delivered;
    pendingDuringDelivery = agent.PathPending();
    EXPECT_FALSE(path.vectorPath.empty());
  });
  EXPECT_EQ(seeker.LatestPath(), nullptr);

  agent.destination = {-1, 0, 2};
  agent.SearchPath();
  EXPECT_FALSE(agent.PathPending());
  EXPECT_TRUE(pendingDuringDelivery);
  EXPECT_EQ(delivered, 1);
  ASSERT_NE(seeker.LatestPath(), nullptr);
  EXPECT_EQ(seeker.VectorPath().front(), car.GetTransform().Position());
  EXPECT_GE(seeker.VectorPath().size(), 3u);
  EXPECT_FALSE(seeker.IsPartial());

  // The next search starts from wherever the car stands then and replaces the path.
  car.GetTransform().SetPosition({2.5f, 0, -2});
  agent.destination = {2.5f, 0, 2};
  agent.SearchPath();
  EXPECT_EQ(delivered, 2);
  // The wall ends at x = 1.5, so at x = 2.5 the car passes it by 1.0, more than the agent's
  // radius, and two points suffice.
  EXPECT_EQ(seeker.VectorPath(), (std::vector<Vec3>{{2.5f, 0, -2}, {2.5f, 0, 2}}));
  subscription.Dispose();
}

TEST_F(NavFixture, AgentReportsAPartialPathToAnOccupiedSpace) {
  AddBox({1, 0.5f, 1}, {1, 1, 2}, 0, kCarLayer);
  SceneObject& car = world.CreateObject("car");
  car.GetTransform().SetPosition({-2, 0, -3});
  PathAgent& agent = car.AddComponent<PathAgent>();
  agent.destination = {1, 0, 1};
  agent.SearchPath();
  Seeker& seeker = agent.GetSeeker();  // added by the search when the object had none
  EXPECT_TRUE(seeker.IsPartial());
  // The destination is the box's centre: its nearest side is 0.5 away and the agent's radius adds
  // to that, so 0.3 leaves ample margin.
  EXPECT_GT(glm::length(seeker.VectorPath().back() - agent.destination), 0.3f);
}

TEST_F(NavFixture, AgentWithoutAnyGraphGetsAnErrorPath) {
  // With the agent's own graph unset too, StartPath() finds no active graph, logs one warning and
  // stores an empty error path.
  world.DestroyImmediate(graph->GetSceneObject());
  LogCapture log;
  SceneObject& car = world.CreateObject("car");
  PathAgent& agent = car.AddComponent<PathAgent>();
  agent.destination = {1, 0, 1};
  agent.SearchPath();
  ASSERT_NE(agent.GetSeeker().LatestPath(), nullptr);
  EXPECT_TRUE(agent.GetSeeker().LatestPath()->error);
  EXPECT_TRUE(agent.GetSeeker().VectorPath().empty());
  EXPECT_EQ(log.Count(LogSeverity::Warning), 1);
}

}  // namespace
