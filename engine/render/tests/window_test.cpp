// The game in a real window: drawing read back from the framebuffer, a synthetic click through
// SDL's event queue, and a clean exit on SIGTERM. Needs a display (CI runs these under Xvfb).
#include "engine/core/log.h"
#include "engine/platform/application_events.h"
#include "engine/render/gl_driver.h"
#include "engine/render/renderer.h"
#include "engine/render/tests/window_scene.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

using namespace engine;
using namespace engine::window_tests;

namespace {

// The red box, the green ring round the outlined blue box (and none round the other), the
// white label and the button's panel, read back from the window.
void ExpectFixedScenePicture(WindowApp& app, const FixedScene& scene) {
  FramePixels frame = app.ReadFrame();
  ASSERT_EQ(frame.width, Screen::Width());
  const Camera& camera = *Camera::Main();

  Vec2 red = ScreenOf(camera, {0, 0.5f, 2});
  Vec4 center = frame.At(static_cast<int>(red.x), static_cast<int>(red.y));
  EXPECT_GT(center.r, 0.6f);
  EXPECT_LT(center.g, 0.2f);
  EXPECT_LT(center.b, 0.2f);

  // Just outside each blue box's right edge (past the side face that perspective shows): green
  // around the outlined one, background around the other.
  auto outside = [&](Vec3 boxCenter) {
    Vec2 p = ScreenOf(camera, boxCenter + Vec3(0.75f + 0.12f, 0.5f, 0));
    return frame.At(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  Vec4 ring = outside({-2, 0, -1});
  EXPECT_GT(ring.g, 0.8f);
  EXPECT_LT(ring.r, 0.3f);
  Vec4 none = outside({2, 0, -1});
  EXPECT_LT(none.g, 0.3f);

  // Some pixels inside the label's rectangle are (nearly) white text.
  EXPECT_GT(BrightPixelsIn(frame, *scene.labelRect), 200);

  // The button's plain panel shows its own colour, to the step.
  auto corners = scene.button->GetSceneObject().GetComponent<LayoutRect>()->GetWorldCorners();
  Vec4 panel = frame.At(static_cast<int>((corners[0].x + corners[2].x) / 2), static_cast<int>(corners[0].y) + 4);
  EXPECT_NEAR(panel.r, 0.9f, 1.5f / 255);
  EXPECT_NEAR(panel.g, 0.6f, 1.5f / 255);
  EXPECT_NEAR(panel.b, 0.1f, 1.5f / 255);
}

// Both ways of drawing: straight into the window (what the software rasteriser of the test
// machines gets) and into the offscreen multisampled buffer resolved into it (what a hardware
// driver gets; forced here).
TEST_F(WindowTest, DrawsBoxesLabelsAndOutlines) {
  for (bool forceMultisampling : {false, true}) {
    SCOPED_TRACE(forceMultisampling ? "offscreen multisampling" : "as the driver chose");
    WindowApp app(WindowAppSettings{"window test", 540, 960, true, forceMultisampling});
    app.Open();
    if (forceMultisampling) {
      EXPECT_TRUE(app.HasMultisampling());
    }
    FixedScene scene(app.GetWorld());
    for (int i = 0; i < 3; ++i) app.RunFrame(1.0 / 30);
    ExpectFixedScenePicture(app, scene);
    if (forceMultisampling) continue;
    auto shot = app.SaveScreenshot();
    EXPECT_TRUE(std::filesystem::exists(shot));
    if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOT"))
      std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  }
}

// On a software rasteriser, helper threads compile the driver's code for every part of the
// drawing states before the first frame, which waits for them and is drawn as ever.
TEST_F(WindowTest, HelpersCompileTheDriversCodeForEveryDrawingStateBeforeTheFirstFrame) {
  LogCapture log;
  WindowApp app(WindowAppSettings{"warm-up test", 540, 960, false});
  app.Open();
  if (!IsSoftwareRasterizer(reinterpret_cast<const char*>(glGetString(GL_RENDERER))))
    GTEST_SKIP() << "the helpers only start on a software rasteriser";
  FixedScene scene(app.GetWorld());
  app.RunFrame(1.0 / 30);
  EXPECT_TRUE(log.Contains(fmt::format("the driver's code for {0} of {0} parts", Renderer::kWarmUpParts)));
  EXPECT_FALSE(log.Contains("warm-up"));
  ExpectFixedScenePicture(app, scene);
}

TEST_F(WindowTest, SyntheticMousePressAndReleaseClicksTheButtonOnce) {
  WindowApp app(WindowAppSettings{"click test", 540, 960, false});
  app.Open();
  FixedScene scene(app.GetWorld());
  app.RunFrame(1.0 / 30);
  auto corners = scene.button->GetSceneObject().GetComponent<LayoutRect>()->GetWorldCorners();
  Vec2 centerPixels((corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2);
  // Back to window coordinates (top-left origin, window units).
  float scale = static_cast<float>(app.DrawableWidth()) / 540.0f;
  int wx = static_cast<int>(centerPixels.x / scale),
      wy = static_cast<int>((app.DrawableHeight() - centerPixels.y) / scale);
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = wx;
    e.button.y = wy;
    e.button.windowID = 0;
    SDL_PushEvent(&e);
    app.RunFrame(1.0 / 30);
  }
  app.RunFrame(1.0 / 30);
  EXPECT_EQ(scene.clicks, 1);
}

TEST_F(WindowTest, SigtermRunsQuitSubscribersAndExitsZeroWithinASecond) {
  auto marker = folder / "quit-heard";
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    WindowApp app(WindowAppSettings{"signal test", 320, 480, false});
    app.Open();
    FixedScene scene(app.GetWorld());
    auto sub =
        ApplicationEvents::Of(app.GetWorld()).OnQuit().Subscribe([&](const Unit&) { std::ofstream(marker) << "bye"; });
    app.RunFrame(1.0 / 30);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1) _exit(3);
    int status = app.Run();
    _exit(status);
  }
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  close(ready[0]);
  auto sent = std::chrono::steady_clock::now();
  kill(child, SIGTERM);
  int status = -1;
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(3)) {
      kill(child, SIGKILL);
      FAIL() << "the app did not exit after SIGTERM";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_LT(seconds, 1.0);
  EXPECT_TRUE(std::filesystem::exists(marker));
}

}  // namespace
