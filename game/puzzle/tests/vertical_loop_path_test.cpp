// The loop roads as authored: a car carried along one keeps its up vector continuous through the
// loop and arrives upright at the road's end, where it enters the lot; seen from above, the top
// of a loop shows the ramp's deck facing the camera, not the road's dark underside.
#include "game/puzzle/tests/puzzle_fixture.h"

#include "engine/core/transform.h"
#include "game/puzzle/lot_dressing.h"
#include "game/puzzle/road.h"
#include "game/puzzle/vertical_loop_path.h"

#include <cmath>

using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

// Loads authored levels, finds the road whose path is a VerticalLoopPath and samples it by
// distance. The first test compares each up vector with the one before it. The second builds the
// road's surface mesh and uses FirstHitFromAbove to find the face a downward ray meets at the
// loop's highest point. Each stage is destroyed before the next level loads.
class VerticalLoopPathTest : public PuzzleFixture {};

// Rounding can put the dot product of two unit vectors just above 1, where acos gives NaN.
// std::max(worstTurn, NaN) keeps the old value, so without the clamp such a sample would drop out
// unnoticed.
float DegreesBetween(engine::Vec3 a, engine::Vec3 b) {
  return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

TEST_F(VerticalLoopPathTest, TheCarsUpFollowsTheLoopAndEndsUpright) {
  for (const char* file : {"level_03.json", "level_08.json", "level_10.json"}) {
    SCOPED_TRACE(file);
    Stage& stage = Load(std::filesystem::path(VELMORA_SOURCE_DIR) / "assets/levels" / file);
    const VerticalLoopPath* loop = nullptr;
    for (Road* road : stage.GetSceneObject().GetComponentsInChildren<Road>(false))
      if (auto* path = dynamic_cast<const VerticalLoopPath*>(road->Path())) loop = path;
    ASSERT_NE(loop, nullptr) << "no loop road";
    const float length = loop->PathLength();
    const float step = 0.05f;  // a frame's travel at road speed is about three steps
    engine::Vec3 previous = loop->EvaluateOrientation(0, engine::PathUnits::Distance) * engine::kUp;
    EXPECT_GT(previous.y, 0.97f) << "upright where the road starts";
    float worstTurn = 0, lowestUp = 1;
    for (float d = step; d <= length; d += step) {
      engine::Vec3 up = loop->EvaluateOrientation(d, engine::PathUnits::Distance) * engine::kUp;
      worstTurn = std::max(worstTurn, DegreesBetween(previous, up));
      lowestUp = std::min(lowestUp, up.y);
      previous = up;
    }
    // 12 degrees (0.209 radians) in 0.05 units is a bend of about 0.24 units' radius: a wider
    // smooth loop passes, a sudden flip between two samples fails.
    EXPECT_LT(worstTurn, 12.0f) << "the up vector jumps somewhere along the road";
    EXPECT_LT(lowestUp, -0.5f) << "the road has no loop: the car never turns over";
    // The loop above stops at the last step within the length, so the exact end is sampled on its
    // own.
    engine::Vec3 end = loop->EvaluateOrientation(length, engine::PathUnits::Distance) * engine::kUp;
    EXPECT_GT(end.y, 0.97f) << "tipped over at the road's end, where it waits in the lot";
    world.DestroyImmediate(stage.GetSceneObject());
  }
}

// The first triangle a ray straight down from high above meets: its index, or -1.
int FirstHitFromAbove(const engine::MeshData& mesh, engine::Vec2 at) {
  int best = -1;
  float highest = -1e9f;
  for (size_t i = 0; i < mesh.indices.size(); i += 3) {
    const engine::Vec3 a = mesh.vertices[mesh.indices[i]].position, b = mesh.vertices[mesh.indices[i + 1]].position,
                       c = mesh.vertices[mesh.indices[i + 2]].position;
    // Barycentric coordinates of the ray's foot in the triangle's ground-plane shadow.
    const engine::Vec2 ab(b.x - a.x, b.z - a.z), ac(c.x - a.x, c.z - a.z), ap(at.x - a.x, at.y - a.z);
    // Twice the signed area of the shadow. An upright triangle casts none, and is skipped before
    // the division by det.
    const float det = ab.x * ac.y - ab.y * ac.x;
    if (std::abs(det) < 1e-9f) continue;
    // With a at (0, 0), b at (2, 0), c at (0, 2) and the ray at (0.5, 0.5), det is 4 and u = v =
    // 0.25: inside. The opposite winding flips the sign of det and of both numerators, so faces
    // turned away from the ray count too.
    const float u = (ap.x * ac.y - ap.y * ac.x) / det, v = (ab.x * ap.y - ab.y * ap.x) / det;
    if (u < 0 || v < 0 || u + v > 1) continue;
    const float y = a.y + u * (b.y - a.y) + v * (c.y - a.y);
    // The result is an offset into mesh.indices, not a triangle number: the third triangle gives
    // 6. At equal heights the earlier triangle stays.
    if (y > highest) highest = y, best = static_cast<int>(i);
  }
  return best;
}

TEST_F(VerticalLoopPathTest, SeenFromAboveTheTopOfALoopIsTheRampsDeckFacingUp) {
  const Velmora::LotLook& look = Velmora::LotLook::Shared();
  for (const char* file : {"level_03.json", "level_08.json"}) {
    SCOPED_TRACE(file);
    Stage& stage = Load(std::filesystem::path(VELMORA_SOURCE_DIR) / "assets/levels" / file);
    const VerticalLoopPath* loop = nullptr;
    for (Road* road : stage.GetSceneObject().GetComponentsInChildren<Road>(false))
      if (auto* path = dynamic_cast<const VerticalLoopPath*>(road->Path())) loop = path;
    ASSERT_NE(loop, nullptr);
    float top = 0;
    // Finds the highest point to within one step; of equal heights the first wins.
    for (float d = 0; d <= loop->PathLength(); d += 0.05f)
      if (loop->EvaluatePosition(d, engine::PathUnits::Distance).y >
          loop->EvaluatePosition(top, engine::PathUnits::Distance).y)
        top = d;
    const engine::Vec3 peak = loop->EvaluatePosition(top, engine::PathUnits::Distance);
    const engine::Vec3 across = loop->EvaluateOrientation(top, engine::PathUnits::Distance) * engine::kRight;
    auto mesh = RoadSurfaceMesh(*loop, true, look);
    for (float side : {-0.4f, 0.0f, 0.4f}) {
      const engine::Vec3 at = peak + across * side;
      const int hit = FirstHitFromAbove(*mesh, {at.x, at.z});
      ASSERT_GE(hit, 0) << "nothing over the loop's top at " << side;
      // The hit triangle's first corner stands for the whole face. A normal with y above 0.5 lies
      // within 60 degrees of straight up.
      const engine::MeshVertex& seen = mesh->vertices[mesh->indices[static_cast<size_t>(hit)]];
      EXPECT_GT(seen.normal.y, 0.5f) << "the face seen from above looks away from the camera";
      EXPECT_GT(glm::distance(engine::Vec3(seen.paint), engine::Vec3(look.lot.road)), 0.3f)
          << "the top of the loop shows as dark road";
    }
    world.DestroyImmediate(stage.GetSceneObject());
  }
}

}  // namespace
