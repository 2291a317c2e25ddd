// Every catalogue level played by random legal moves through the real mover: after each move,
// for every waiting car, the stage's graph (kept up scan by scan) and a whole rebuild of the
// same lot agree on which free spaces the car can reach, and on how long the drive there is.
#include "game/puzzle/tests/level_solutions.h"
#include "game/puzzle/tests/puzzle_fixture.h"

#include "engine/nav/footprint.h"
#include "engine/nav/nav_graph.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/json_asset.h"
#include "game/kit/scene_object_extensions.h"
#include "game/puzzle/stage.h"

#include <algorithm>
#include <random>

using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

// The mover's own limit: a path that ends farther than this from the space did not reach it.
constexpr float kArrivalTolerance = 0.3f;

class IncrementalNavTest : public PuzzleFixture, public ::testing::WithParamInterface<LevelCase> {
 protected:
  struct Send {
    CarCore* car;
    ParkingSpace* space;
  };

  // Compares the two graphs for every car that could be sent now, and lists the sends the
  // stage's graph allows.
  std::vector<Send> CompareGraphs(Stage& stage, engine::NavGraph& kept, engine::NavGraph& whole, int move) {
    std::vector<ParkingSpace*> free;
    for (ParkingSpace* space : stage.GetSceneObject().GetComponentsInChildren<ParkingSpace>(false))
      if (std::none_of(stage.Cars().begin(), stage.Cars().end(),
                       [&](const engine::Ref<CarCore>& car) { return car && car->CurrentParkingSpace() == space; }))
        free.push_back(space);
    std::vector<Send> sends;
    for (const auto& ref : stage.Cars()) {
      CarCore* car = ref.Get();
      if (!car || !car->IsInParking() || car->IsMoving()) continue;
      // As a search before a drive: the car off the obstacle layers, then the scan.
      SceneObjectExtensions::SetLayerRecursively(car->GetSceneObject(), kMovingCarLayer);
      kept.Scan();
      whole.Scan();
      for (ParkingSpace* space : free) {
        engine::Vec3 end = space->CenterPosition();
        engine::NavPath a = kept.FindPath(car->Position(), end), b = whole.FindPath(car->Position(), end);
        bool reaches = !a.error && glm::distance(a.End(), end) <= kArrivalTolerance;
        EXPECT_EQ(reaches, !b.error && glm::distance(b.End(), end) <= kArrivalTolerance)
            << "move " << move << ": " << ToString(car->GetParkingNo()) << " to " << ToString(space->GetParkingNo());
        if (!reaches) continue;
        ++compared;
        // The whole rebuild's corridor is no shortest way either (its search steps between
        // midpoints of polygon edges), so the kept graph may find a shorter one; never a longer
        // one past the contours' error, and every way it finds keeps clear of the cars.
        EXPECT_LE(a.Length(), b.Length() + 0.05f * b.Length() + 4 * kept.cellSize)
            << "move " << move << ": " << ToString(car->GetParkingNo()) << " to " << ToString(space->GetParkingNo());
        EXPECT_GE(Clearance(a, kept), kept.agentRadius - 1.5f * kept.cellSize)
            << "move " << move << ": " << ToString(car->GetParkingNo()) << " to " << ToString(space->GetParkingNo());
        sends.push_back({car, space});
      }
      SceneObjectExtensions::SetLayerRecursively(car->GetSceneObject(), kCarLayer);
    }
    return sends;
  }

  // The closest the path comes, after its first point, to the ground footprint of a collider
  // the graph treats as an obstacle (the car on its way is on the moving layer, so not one).
  static float Clearance(const engine::NavPath& path, const engine::NavGraph& graph) {
    std::vector<engine::Footprint> footprints;
    for (engine::Collider* collider : engine::PhysicsWorld::Of(graph.GetWorld()).Colliders()) {
      if (!(graph.obstacleMask & (1u << static_cast<uint32_t>(collider->Layer())))) continue;
      engine::Bounds bounds = collider->WorldBounds();
      if (bounds.max.y <= graph.groundHeight + 1e-3f || bounds.min.y >= graph.groundHeight + graph.agentHeight)
        continue;
      if (collider->Kind() == engine::ColliderKind::Box)
        footprints.push_back(engine::Footprint::OfBox(static_cast<engine::BoxCollider*>(collider)->WorldBox()));
      else
        ADD_FAILURE() << "the levels have no ball obstacles to measure";
    }
    float closest = INFINITY;
    for (size_t i = 2; i < path.vectorPath.size(); ++i) {
      engine::Vec3 a = path.vectorPath[i - 1], b = path.vectorPath[i];
      int steps = std::max(1, static_cast<int>(glm::length(b - a) / 0.02f));
      for (int s = 0; s <= steps; ++s) {
        engine::Vec3 p = a + (b - a) * (static_cast<float>(s) / static_cast<float>(steps));
        for (const engine::Footprint& footprint : footprints)
          closest = std::min(closest, footprint.DistanceTo({p.x, p.z}));
      }
    }
    return closest;
  }

  int compared = 0;
};

TEST_P(IncrementalNavTest, RandomMovesLeaveTheKeptGraphSeeingWhatAWholeRebuildSees) {
  Stage& stage = Load(engine::AssetsFolder() / "levels" / GetParam().file);
  auto* kept = stage.GetSceneObject().GetComponent<engine::NavGraph>();
  ASSERT_NE(kept, nullptr);
  ASSERT_TRUE(kept->incremental);
  // The reference: the same settings, rebuilt whole at each scan; switched off, so that the
  // game's own moves neither scan nor search it.
  auto& whole = world.CreateObject("whole graph").AddComponent<engine::NavGraph>();
  whole.groundMin = kept->groundMin;
  whole.groundMax = kept->groundMax;
  whole.groundHeight = kept->groundHeight;
  whole.cellSize = kept->cellSize;
  whole.agentRadius = kept->agentRadius;
  whole.agentHeight = kept->agentHeight;
  whole.obstacleMask = kept->obstacleMask;
  whole.incremental = false;
  whole.scanOnStart = false;
  whole.SetEnabled(false);

  std::mt19937 random(static_cast<unsigned>(std::hash<std::string>()(GetParam().file)));
  for (int move = 0; move < 8 && !stage.IsCompleted(); ++move) {
    // Until the roads have brought their next cars up and nothing moves.
    runner.RunFrames(90);
    std::vector<Send> sends = CompareGraphs(stage, *kept, whole, move);
    if (sends.empty()) break;
    Send send = sends[std::uniform_int_distribution<size_t>(0, sends.size() - 1)(random)];
    PuzzleFixture::Send(*send.car, *send.space);
    ASSERT_TRUE(WaitUntilParked(*send.car));
  }
  EXPECT_GT(compared, 0);
}

std::string LevelName(const ::testing::TestParamInfo<LevelCase>& info) {
  std::string name = info.param.file;
  return name.substr(0, name.find('.'));
}

INSTANTIATE_TEST_SUITE_P(Levels, IncrementalNavTest, ::testing::ValuesIn(Levels()), LevelName);

}  // namespace
