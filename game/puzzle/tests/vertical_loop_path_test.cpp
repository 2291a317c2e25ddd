// The loop roads as authored: a car carried along one keeps its up vector continuous through the
// loop and arrives upright at the road's end, where it enters the lot.
#include "game/puzzle/tests/puzzle_fixture.h"

#include "engine/core/transform.h"
#include "game/puzzle/road.h"
#include "game/puzzle/vertical_loop_path.h"

#include <cmath>

using namespace Velmora::Main;
using namespace Velmora::Main::testing;

namespace {

class VerticalLoopPathTest : public PuzzleFixture {};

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
    EXPECT_LT(worstTurn, 12.0f) << "the up vector jumps somewhere along the road";
    EXPECT_LT(lowestUp, -0.5f) << "the road has no loop: the car never turns over";
    engine::Vec3 end = loop->EvaluateOrientation(length, engine::PathUnits::Distance) * engine::kUp;
    EXPECT_GT(end.y, 0.97f) << "tipped over at the road's end, where it waits in the lot";
    world.DestroyImmediate(stage.GetSceneObject());
  }
}

}  // namespace
