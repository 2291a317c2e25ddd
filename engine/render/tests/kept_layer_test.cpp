// The still layer changes nothing on screen: a box sliding in front of and behind kept boxes,
// an outlined box, and a kept box that starts to move all look exactly as when every mesh is
// drawn every frame. Needs a display (CI runs these under Xvfb).
#include "engine/render/renderer.h"
#include "engine/render/tests/window_scene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;
using namespace engine::window_tests;

namespace {

struct Pictures {
  std::vector<FramePixels> frames;
  std::vector<int> keptMeshes;
};

// Steps the fixed scene with one more box moving over (and one under) the still ones, and
// takes the picture at a few frames; the `plain` box starts moving late.
Pictures RunScene(bool keepStillLayer) {
  WindowApp app(WindowAppSettings{"kept layer test", 320, 480, false});
  app.Open();
  app.GetRenderer().SetKeepStillLayer(keepStillLayer);
  World& world = app.GetWorld();
  FixedScene scene(world);
  MeshRenderer& above = FixedScene::Box(world, "above", {-4, 1.5f, 2}, {1, 1, 0, 1});
  MeshRenderer& below = FixedScene::Box(world, "below", {4, -0.6f, 2.3f}, {0, 1, 1, 1});
  Pictures run;
  for (int frame = 0; frame < 40; ++frame) {
    float t = static_cast<float>(frame) / 40;
    above.GetTransform().SetPosition({-4 + 8 * t, 1.5f, 2});
    below.GetTransform().SetPosition({4 - 8 * t, -0.6f, 2.3f});
    if (frame >= 30) scene.plain->GetTransform().SetPosition({2, 0, -1 - 0.3f * static_cast<float>(frame - 29)});
    app.RunFrame(1.0 / 30);
    if (frame % 5 == 4) {
      run.frames.push_back(app.ReadFrame());
      run.keptMeshes.push_back(app.GetRenderer().LastStats().keptMeshes);
    }
  }
  return run;
}

TEST_F(WindowTest, TheKeptLayerDrawsTheSamePictureAsDrawingEverything) {
  Pictures all = RunScene(false);
  Pictures kept = RunScene(true);
  ASSERT_EQ(all.frames.size(), kept.frames.size());
  EXPECT_GT(kept.keptMeshes[3], 0) << "the still boxes should have been kept by frame 20";
  for (int count : all.keptMeshes) EXPECT_EQ(count, 0);
  for (size_t i = 0; i < all.frames.size(); ++i) {
    const FramePixels &a = all.frames[i], &b = kept.frames[i];
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    size_t differing = 0;
    for (size_t p = 0; p < a.rgba.size(); ++p) differing += a.rgba[p] != b.rgba[p];
    EXPECT_EQ(differing, 0u) << "picture " << i << " (frame " << 5 * i + 4 << ")";
  }
}

}  // namespace
