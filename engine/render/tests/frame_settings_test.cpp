// The frame rate and vsync the game sets reach the window: the ones its first scene's start-up
// makes (after the window has opened) and any it changes later. Needs a display (CI runs these
// under Xvfb).
#include "engine/render/tests/window_scene.h"

#include <gtest/gtest.h>

using namespace engine;
using namespace engine::window_tests;

namespace {

TEST_F(WindowTest, FrameRateAndVSyncSetAtStartUpOrLaterReachTheWindowBeforeTheNextSwap) {
  // Both differ from the world's defaults (30 and 0), so only settings that got through pass.
  World::RegisterScene("FrameSettingsTest.StartUp", [](World& world) {
    world.SetTargetFrameRate(60);
    world.SetVSyncCount(1);
  });
  WindowApp app(WindowAppSettings{"frame settings test", 320, 480, false});
  app.Open();
  app.Start("FrameSettingsTest.StartUp");
  app.RunFrame(1.0 / 30);
  EXPECT_DOUBLE_EQ(app.FramePeriod(), 1.0 / 60);
  EXPECT_EQ(app.SwapInterval(), 1);

  app.GetWorld().SetTargetFrameRate(45);
  app.GetWorld().SetVSyncCount(0);
  app.RunFrame(1.0 / 30);
  EXPECT_DOUBLE_EQ(app.FramePeriod(), 1.0 / 45);
  EXPECT_EQ(app.SwapInterval(), 0);
}

}  // namespace
