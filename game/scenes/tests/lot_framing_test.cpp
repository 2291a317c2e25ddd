// The lot camera frames the stage the scene holds, found as a search of the scene would find it
// (the first active one), though it does not search every frame: a stage built after the camera,
// one switched off or on, one added to a standing lot and one destroyed under it are all noticed
// the next frame.
#include "engine/app/headless_runner.h"
#include "game/puzzle/game_layers.h"
#include "game/puzzle/level_master.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "game/puzzle/stage_provider.h"
#include "game/scenes/lot_camera.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace Velmora;
using namespace Velmora::Main;

namespace {

class LotFramingTest : public ::testing::Test {
 protected:
  LotFramingTest() { RegisterGameLayers(); }

  Stage& Build(const char* file) {
    levels.emplace_back(MakeStageTemplate(
        StageDescription::Load(std::filesystem::path(VELMORA_SOURCE_DIR) / "assets" / "levels" / file)));
    // One provider holds one stage at a time, so each stage gets its own.
    auto& provider = world.CreateObject("provider").AddComponent<StageProvider>();
    Stage& stage = provider.CreateStage(levels.back());
    stage.Initialize();
    return stage;
  }

  // Where the lot camera stands when it has framed this stage, worked out on a second camera made
  // up front: creating one here would itself be a change the lot camera looks for.
  engine::Vec3 FramedAt(Stage& stage) {
    lens.fieldOfView = camera.fieldOfView;
    lens.GetTransform().SetRotation(camera.GetTransform().Rotation());
    EXPECT_TRUE(LotFraming::Frame(lens, LotFraming::PointsToShow(stage), framing.FreeArea()));
    return lens.GetTransform().Position();
  }

  void ExpectFraming(Stage& stage, const char* when) {
    runner.RunFrames(1);
    EXPECT_LT(glm::length(camera.GetTransform().Position() - FramedAt(stage)), 1e-4f) << when;
  }

  engine::HeadlessRunner runner;
  engine::World& world = runner.GetWorld();
  engine::Camera& camera = CreateLotCamera(world);
  LotFraming& framing = *camera.GetSceneObject().GetComponent<LotFraming>();
  engine::Camera& lens = world.CreateObject("lens").AddComponent<engine::Camera>();
  std::vector<LevelData> levels;
};

TEST_F(LotFramingTest, FramesTheFirstActiveStageThroughEveryChange) {
  runner.RunFrames(3);  // nothing to frame yet
  Stage& small = Build("level_01.json");
  ExpectFraming(small, "a stage built after the camera");
  Stage& large = Build("level_10.json");
  ASSERT_GT(glm::length(FramedAt(small) - FramedAt(large)), 0.1f) << "the two lots need different framings";
  ExpectFraming(small, "a second stage behind the first");

  small.GetSceneObject().SetActive(false);
  ExpectFraming(large, "the first stage switched off");
  small.GetSceneObject().SetActive(true);
  ExpectFraming(small, "the first stage switched on again");

  // A stage that is only a component on a lot already standing: nothing is built or switched.
  engine::SceneObject& lot = small.GetSceneObject();
  world.DestroyImmediate(small);
  ExpectFraming(large, "the first stage's component destroyed");
  Stage& again = lot.AddComponent<Stage>();
  ExpectFraming(again, "a stage component added to the first lot");

  world.Destroy(lot);
  runner.RunFrames(1);  // gone at the end of this frame
  ExpectFraming(large, "the first stage destroyed");
}

}  // namespace
