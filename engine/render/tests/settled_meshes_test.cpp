// Which meshes the renderer keeps in its still layer, frame by frame: only opaque, unmasked
// meshes that held still (with the view) for the settling frames; the layer is drawn anew
// exactly when what it holds changes.
#include "engine/render/settled_meshes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

constexpr int kSettle = 3;

FrameRecord::Mesh MeshOf(uint64_t owner, float x = 0) {
  FrameRecord::Mesh mesh;
  mesh.owner = owner;
  mesh.model[3] = Vec4(x, 0, 0, 1);
  return mesh;
}

struct Frames {
  SettledMeshes settled{kSettle};
  SettledMeshes::View view;
  // Feeds `meshes` for `count` frames; returns the last plan.
  SettledMeshes::Plan Run(const std::vector<FrameRecord::Mesh>& meshes, int count = 1) {
    SettledMeshes::Plan plan;
    for (int i = 0; i < count; ++i) plan = settled.Update(view, meshes);
    return plan;
  }
};

TEST(SettledMeshes, AStillMeshJoinsAfterTheSettlingFramesAndTheLayerIsDrawnOnce) {
  Frames f;
  std::vector<FrameRecord::Mesh> meshes{MeshOf(1), MeshOf(2)};
  auto plan = f.Run(meshes, kSettle);
  EXPECT_FALSE(plan.useLayer) << "still for fewer frames than the settling time";
  plan = f.Run(meshes);
  EXPECT_TRUE(plan.useLayer);
  EXPECT_TRUE(plan.redrawLayer);
  EXPECT_EQ(plan.inLayer, (std::vector<bool>{true, true}));
  for (int i = 0; i < 5; ++i) {
    plan = f.Run(meshes);
    EXPECT_TRUE(plan.useLayer);
    EXPECT_FALSE(plan.redrawLayer) << "nothing in the layer changed, frame " << i;
  }
}

TEST(SettledMeshes, AKeptMeshThatMovesLeavesAndTheLayerIsDrawnWithoutIt) {
  Frames f;
  std::vector<FrameRecord::Mesh> meshes{MeshOf(1), MeshOf(2)};
  f.Run(meshes, kSettle + 2);
  meshes[1] = MeshOf(2, 0.5f);
  auto plan = f.Run(meshes);
  EXPECT_TRUE(plan.redrawLayer);
  EXPECT_EQ(plan.inLayer, (std::vector<bool>{true, false}));
  // Moving on every frame keeps it out, and the layer as drawn.
  for (int i = 1; i <= 2 * kSettle; ++i) {
    meshes[1] = MeshOf(2, 0.5f + static_cast<float>(i));
    plan = f.Run(meshes);
    EXPECT_FALSE(plan.inLayer[1]);
    EXPECT_FALSE(plan.redrawLayer);
  }
  // Once it stops, it comes back after the settling frames.
  plan = f.Run(meshes, kSettle - 1);
  EXPECT_FALSE(plan.inLayer[1]);
  plan = f.Run(meshes);
  EXPECT_TRUE(plan.inLayer[1]);
  EXPECT_TRUE(plan.redrawLayer);
}

TEST(SettledMeshes, SeeThroughMaskedAndAnonymousMeshesAreNeverKept) {
  Frames f;
  FrameRecord::Mesh blended = MeshOf(2), masked = MeshOf(3), anonymous = MeshOf(0);
  blended.blend = true;
  masked.stencil = true;
  auto plan = f.Run({MeshOf(1), blended, masked, anonymous}, 4 * kSettle);
  EXPECT_EQ(plan.inLayer, (std::vector<bool>{true, false, false, false}));
  plan = f.Run({blended, masked, anonymous}, 4 * kSettle);
  EXPECT_FALSE(plan.useLayer);
}

TEST(SettledMeshes, AViewChangeDropsTheLayerUntilTheViewHoldsStill) {
  Frames f;
  std::vector<FrameRecord::Mesh> meshes{MeshOf(1)};
  f.Run(meshes, kSettle + 1);
  for (auto change :
       {+[](SettledMeshes::View& v) { v.viewProjection[3][0] += 0.01f; },
        +[](SettledMeshes::View& v) { v.background.r += 0.1f; }, +[](SettledMeshes::View& v) { v.width += 1; }}) {
    change(f.view);
    EXPECT_FALSE(f.Run(meshes).useLayer);
    auto plan = f.Run(meshes, kSettle);
    EXPECT_TRUE(plan.useLayer);
    EXPECT_TRUE(plan.redrawLayer) << "the layer was drawn for the old view";
  }
}

TEST(SettledMeshes, AVanishedMemberOrALostCopyRedrawsTheLayer) {
  Frames f;
  f.Run({MeshOf(1), MeshOf(2)}, kSettle + 2);
  auto plan = f.Run({MeshOf(1)});
  EXPECT_TRUE(plan.redrawLayer) << "the gone mesh is still in the kept copy";
  EXPECT_FALSE(f.Run({MeshOf(1)}).redrawLayer);
  f.settled.Forget();
  EXPECT_TRUE(f.Run({MeshOf(1)}).redrawLayer);
  // A mesh that comes back settles again before it is kept.
  plan = f.Run({MeshOf(1), MeshOf(2)});
  EXPECT_EQ(plan.inLayer, (std::vector<bool>{true, false}));
}

}  // namespace
