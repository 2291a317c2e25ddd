// The game in a real window: drawing read back from the framebuffer, a synthetic click through
// SDL's event queue, and a clean exit on SIGTERM. Needs a display (CI runs these under Xvfb).
#include "engine/app/window_app.h"
#include "engine/core/camera.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/platform/application_events.h"
#include "engine/platform/data_folder.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace engine;

namespace {

bool HasDisplay() { return std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr; }

// A top-down camera over three boxes and a canvas with a button and a label.
struct FixedScene {
  MeshRenderer* red = nullptr;
  MeshRenderer* outlined = nullptr;
  MeshRenderer* plain = nullptr;
  LayoutRect* labelRect = nullptr;
  Button* button = nullptr;
  int clicks = 0;

  explicit FixedScene(World& world) {
    auto& cameraObject = world.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.backgroundColor = {0.1f, 0.1f, 0.1f, 1};
    cameraObject.GetTransform().SetPosition({0, 12, 0});
    cameraObject.GetTransform().SetEulerAngles({90, 0, 0});
    red = &Box(world, "red", {0, 0, 2}, {1, 0, 0, 1});
    outlined = &Box(world, "outlined", {-2, 0, -1}, {0.2f, 0.2f, 0.9f, 1});
    outlined->outline = true;
    outlined->outlineColor = {0, 1, 0, 1};
    outlined->outlineWidth = 0.15f;
    plain = &Box(world, "plain", {2, 0, -1}, {0.2f, 0.2f, 0.9f, 1});

    auto& canvasObject = world.CreateObject("Canvas");
    canvasObject.AddComponent<Canvas>();
    auto& labelObject = world.CreateObject("Label", &canvasObject);
    labelRect = &labelObject.AddComponent<LayoutRect>();
    labelRect->SetAnchors({0.5f, 1}, {0.5f, 1});
    labelRect->SetPivot({0.5f, 1});
    labelRect->SetSizeDelta({600, 160});
    labelRect->SetAnchoredPosition({0, -40});
    auto& text = labelObject.AddComponent<Text>();
    text.SetText("Level 12");
    text.SetFontSize(110);
    text.color = {1, 1, 1, 1};

    auto& buttonObject = world.CreateObject("Button", &canvasObject);
    auto& buttonRect = buttonObject.AddComponent<LayoutRect>();
    buttonRect.SetAnchors({0.5f, 0}, {0.5f, 0});
    buttonRect.SetSizeDelta({500, 180});
    buttonRect.SetAnchoredPosition({0, 200});
    buttonObject.AddComponent<Image>().color = {0.9f, 0.6f, 0.1f, 1};
    button = &buttonObject.AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
  }

  static MeshRenderer& Box(World& world, const char* name, Vec3 position, Vec4 color) {
    auto& object = world.CreateObject(name);
    object.GetTransform().SetPosition(position);
    object.GetTransform().SetLocalScale({1.5f, 1, 1.5f});
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.material.color = color;
    return renderer;
  }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasDisplay()) GTEST_SKIP() << "no display; run under xvfb-run";
    folder = std::filesystem::temp_directory_path() / ("velmora-window-" + std::to_string(::getpid()));
    SetDataFolder(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

Vec2 ScreenOf(const Camera& camera, const Vec3& world) {
  Vec3 p = camera.WorldToScreenPoint(world);
  return {p.x, p.y};
}

TEST_F(WindowTest, DrawsBoxesLabelsAndOutlines) {
  WindowApp app(WindowAppSettings{"window test", 540, 960, true});
  app.Open();
  FixedScene scene(app.GetWorld());
  for (int i = 0; i < 3; ++i) app.RunFrame(1.0 / 30);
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
  auto corners = scene.labelRect->GetWorldCorners();
  int bright = 0;
  for (int y = static_cast<int>(corners[0].y); y < static_cast<int>(corners[1].y); ++y)
    for (int x = static_cast<int>(corners[0].x); x < static_cast<int>(corners[2].x); ++x)
      if (frame.At(x, y).r > 0.9f && frame.At(x, y).b > 0.9f) ++bright;
  EXPECT_GT(bright, 200);
  auto shot = app.SaveScreenshot();
  EXPECT_TRUE(std::filesystem::exists(shot));
  if (const char* keep = std::getenv("VELMORA_KEEP_SCREENSHOT")) std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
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
  int wx = static_cast<int>(centerPixels.x / scale), wy = static_cast<int>((app.DrawableHeight() - centerPixels.y) / scale);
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
    auto sub = ApplicationEvents::Of(app.GetWorld()).OnQuit().Subscribe([&](const Unit&) { std::ofstream(marker) << "bye"; });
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
