// The incremental scan against graphs built in one go: boxes and balls move, turn, tip, leave
// the obstacle layers, are ignored, switched off, destroyed and added, and after every change a
// graph kept up scan by scan must search exactly like one built afresh from the same lot, and
// like the whole rebuild up to the polygon layout.
#include "nav_fixture.h"

#include <random>
#include <vector>

using namespace engine;
using namespace engine::testing;

namespace {

class IncrementalScanTest : public NavFixture {
 protected:
  // A graph with the fixture graph's settings, built from the lot as it stands now.
  NavGraph& Fresh(bool incremental, std::span<Collider* const> ignored) {
    SceneObject& object = world.CreateObject("fresh");
    NavGraph& fresh = object.AddComponent<NavGraph>();
    fresh.groundMin = graph->groundMin;
    fresh.groundMax = graph->groundMax;
    fresh.cellSize = graph->cellSize;
    fresh.agentRadius = graph->agentRadius;
    fresh.obstacleMask = graph->obstacleMask;
    fresh.incremental = incremental;
    fresh.Scan(ignored);
    return fresh;
  }

  Vec3 RandomPoint() { return {along(random) * 3.4f, 0, along(random) * 3.9f}; }

  std::mt19937 random{7};
  std::uniform_real_distribution<float> along{-1, 1};
};

TEST_F(IncrementalScanTest, KeptGraphSearchesLikeOneBuiltAfreshAfterEveryChange) {
  std::vector<Collider*> obstacles;
  auto addCar = [&] {
    Vec3 p = RandomPoint();
    obstacles.push_back(&AddBox({p.x, 0.5f, p.z}, {1, 1, 2}, along(random) * 180, kCarLayer));
  };
  for (int i = 0; i < 8; ++i) addCar();
  obstacles.push_back(&AddSphere({1, 0.3f, 1}, 0.6f));
  obstacles.push_back(&AddBox({-2, 0.5f, 2}, {0.5f, 1, 0.5f}));  // a fixed post: never moves

  std::uniform_int_distribution<int> pick(0, 8), change(0, 5);
  int reachedChecks = 0, different = 0;
  for (int step = 0; step < 60; ++step) {
    std::vector<Collider*> ignored;
    Collider* moved = obstacles[static_cast<size_t>(pick(random))];
    SceneObject& object = moved->GetSceneObject();
    switch (change(random)) {
      case 0: {  // drives off and parks somewhere else, turned
        Vec3 p = RandomPoint();
        object.GetTransform().SetPosition({p.x, object.GetTransform().Position().y, p.z});
        object.GetTransform().SetRotation(EulerToQuat({0, along(random) * 180, 0}));
        break;
      }
      case 1:  // nudged by less than a cell
        object.GetTransform().SetPosition(object.GetTransform().Position() + Vec3(0.02f, 0, 0));
        break;
      case 2:  // tipped over: a wider footprint
        object.GetTransform().SetRotation(EulerToQuat({35, along(random) * 90, 20}));
        break;
      case 3:  // on the moving layer and back, across scans
        object.SetLayer(object.Layer() == kMovingCarLayer ? kCarLayer : kMovingCarLayer);
        break;
      case 4:  // left out of this scan only, as the agent about to move
        ignored.push_back(moved);
        break;
      default:  // gone, and a new car somewhere
        world.DestroyImmediate(object);
        std::erase(obstacles, moved);
        addCar();
        break;
    }
    Physics::SyncTransforms();
    graph->Scan(ignored);
    NavGraph& fresh = Fresh(true, ignored);
    NavGraph& whole = Fresh(false, ignored);
    for (int i = 0; i < 12; ++i) {
      Vec3 a = RandomPoint(), b = RandomPoint();
      NavPath kept = graph->FindPath(a, b), built = fresh.FindPath(a, b);
      ASSERT_EQ(kept.vectorPath, built.vectorPath) << "step " << step;
      ASSERT_EQ(kept.partial, built.partial);
      ASSERT_EQ(kept.error, built.error);
      ASSERT_EQ(graph->IsWalkable(a), fresh.IsWalkable(a));
      // Against the whole rebuild, from where an agent stands (a start inside an obstacle may
      // leave it towards either of two pockets about as near): the same cells are open, so the
      // path comes as near the end; the polygons differ, and with them where contours cut
      // corners (by up to a cell, which may also flip whether an end just inside an obstacle's
      // border counts as reached) and, rarely, which way round an obstacle the corridor goes.
      if (!graph->IsWalkable(a) || !whole.IsWalkable(a)) continue;
      NavPath reference = whole.FindPath(a, b);
      ASSERT_FALSE(kept.error);
      ASSERT_FALSE(reference.error);
      EXPECT_NEAR(glm::length(kept.End() - b), glm::length(reference.End() - b), 2 * graph->cellSize)
          << "step " << step;
      // (A partial path's length is not compared: two reachable points can be about as near.)
      if (kept.partial || reference.partial) continue;
      ++reachedChecks;
      EXPECT_NEAR(kept.Length(), reference.Length(), 0.05f * reference.Length() + 4 * graph->cellSize)
          << "step " << step;
      if (std::abs(kept.Length() - reference.Length()) > 2 * graph->cellSize) ++different;
    }
    world.DestroyImmediate(fresh.GetSceneObject());
    world.DestroyImmediate(whole.GetSceneObject());
  }
  EXPECT_GT(reachedChecks, 100);
  // Lengths apart by more than the contours' own error are exceptions, not the rule.
  EXPECT_LT(different, reachedChecks / 20);
}

TEST_F(IncrementalScanTest, CarsComingBackToPlacesTheyLeftSearchLikeAFreshGraph) {
  // Cars parked by turns in a few bays, facing in or out, and lifted off for a search, as a level
  // checker poses them: the scan takes the cells a car had at a place it stood before.
  std::vector<std::pair<Vec3, float>> bays;
  for (int i = 0; i < 6; ++i) bays.push_back({RandomPoint(), along(random) * 180});
  std::vector<Collider*> cars;
  for (int i = 0; i < 4; ++i)
    cars.push_back(&AddBox({bays[static_cast<size_t>(i)].first.x, 0.5f, bays[static_cast<size_t>(i)].first.z},
                           {1, 1, 2}, bays[static_cast<size_t>(i)].second, kCarLayer));
  std::uniform_int_distribution<size_t> car(0, cars.size() - 1), bay(0, bays.size() - 1);
  std::uniform_int_distribution<int> way(0, 1);
  for (int step = 0; step < 60; ++step) {
    Transform& t = cars[car(random)]->GetSceneObject().GetTransform();
    const auto& [place, heading] = bays[bay(random)];
    t.SetPosition({place.x, 0.5f, place.z});
    t.SetRotation(EulerToQuat({0, heading + 180.0f * static_cast<float>(way(random)), 0}));
    std::vector<Collider*> ignored{cars[car(random)]};
    Physics::SyncTransforms();
    graph->Scan(ignored);
    NavGraph& fresh = Fresh(true, ignored);
    for (int i = 0; i < 8; ++i) {
      Vec3 a = RandomPoint(), b = RandomPoint();
      ASSERT_EQ(graph->FindPath(a, b).vectorPath, fresh.FindPath(a, b).vectorPath) << "step " << step;
    }
    world.DestroyImmediate(fresh.GetSceneObject());
  }
}

}  // namespace
