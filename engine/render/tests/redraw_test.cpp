// The window draws and presents a frame only when its picture would change: a scene left alone
// is not drawn again (but for the once-a-second redraw), and every change the renderer can show
// is on screen in the very frame it happens in. Needs a display (CI runs these under Xvfb).
#include "engine/fx/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/tests/window_scene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace engine;
using namespace engine::window_tests;

namespace {

constexpr double kFrame = 1.0 / 30;

// The fixed scene plus a burst of still, white particles over the middle of the lot, waiting
// to be played.
struct RedrawScene : FixedScene {
  ParticleSystem* sparks = nullptr;
  static constexpr Vec3 kSparksAt{0, 1, 0.5f};

  explicit RedrawScene(World& world) : FixedScene(world) {
    auto& object = world.CreateObject("Sparks");
    object.GetTransform().SetPosition(kSparksAt);
    sparks = &object.AddComponent<ParticleSystem>();
    ParticleSettings& s = sparks->settings;
    s.playOnAwake = false;
    s.looping = false;
    s.duration = 1;
    s.rateOverTime = 0;
    s.bursts = {{0, 5}};
    s.startSpeed = 0;
    s.startLifetime = 5;
    s.startSize = 0.8f;
    s.shape.kind = ParticleShapeKind::Point;
    sparks->Stop(true, true);  // it played on awake, before these settings
  }
};

Vec4 PixelAt(const FramePixels& frame, Vec3 world) {
  Vec2 p = ScreenOf(*Camera::Main(), world);
  return frame.At(static_cast<int>(p.x), static_cast<int>(p.y));
}

bool IsBackground(Vec4 c) { return c.r < 0.15f && c.g < 0.15f && c.b < 0.15f; }

class RedrawTest : public WindowTest {
 protected:
  // Opens the window on the scene and runs it until nothing changes any more.
  void Open() {
    app = std::make_unique<WindowApp>(WindowAppSettings{"redraw test", 540, 960, true});
    app->Open();
    scene = std::make_unique<RedrawScene>(app->GetWorld());
    for (int i = 0; i < 3; ++i) app->RunFrame(kFrame);
    presented = app->FramesPresented();
    app->RunFrame(kFrame);
    ASSERT_EQ(app->FramesPresented(), presented) << "the scene should have settled";
  }
  void Close() {
    scene.reset();
    app.reset();
  }
  void TearDown() override {
    Close();
    WindowTest::TearDown();
  }

  std::unique_ptr<WindowApp> app;
  std::unique_ptr<RedrawScene> scene;
  uint64_t presented = 0;
};

TEST_F(RedrawTest, AnUnchangedSceneIsNotDrawnAgain) {
  Open();
  uint64_t drawn = app->GetRenderer().FramesDrawn();
  for (int i = 0; i < 20; ++i) app->RunFrame(kFrame);
  EXPECT_EQ(app->FramesPresented(), presented);
  EXPECT_EQ(app->GetRenderer().FramesDrawn(), drawn);
  // What is on screen is still the scene.
  FramePixels frame = app->ReadFrame();
  EXPECT_GT(PixelAt(frame, {0, 0.5f, 2}).r, 0.6f);
}

TEST_F(RedrawTest, AnUnchangedSceneIsStillRedrawnOnceASecond) {
  Open();
  // 100 frames of 1/30 s: three whole seconds and a bit.
  for (int i = 0; i < 100; ++i) app->RunFrame(kFrame);
  EXPECT_EQ(app->FramesPresented(), presented + 3);
}

TEST_F(RedrawTest, EveryVisibleChangeIsDrawnInTheFrameItHappens) {
  struct Case {
    const char* change;
    std::function<void(RedrawScene&)> apply;
    std::function<void(const FramePixels&, RedrawScene&)> expect;
  };
  const Case cases[] = {
      {"a box moves",
       [](RedrawScene& s) { s.red->GetTransform().SetPosition({0, 0, -1}); },
       [](const FramePixels& f, RedrawScene&) {
         EXPECT_TRUE(IsBackground(PixelAt(f, {0, 0.5f, 2})));
         EXPECT_GT(PixelAt(f, {0, 0.5f, -1}).r, 0.6f);
       }},
      {"a box is deactivated",
       [](RedrawScene& s) { s.red->GetSceneObject().SetActive(false); },
       [](const FramePixels& f, RedrawScene&) { EXPECT_TRUE(IsBackground(PixelAt(f, {0, 0.5f, 2}))); }},
      {"a material colour changes",
       [](RedrawScene& s) { s.plain->material.color = {0, 1, 0, 1}; },
       [](const FramePixels& f, RedrawScene&) { EXPECT_GT(PixelAt(f, {2, 0.5f, -1}).g, 0.6f); }},
      {"an outline is switched on",
       [](RedrawScene& s) {
         s.plain->outline = true;
         s.plain->outlineColor = {0, 1, 0, 1};
         s.plain->outlineWidth = 0.15f;
       },
       [](const FramePixels& f, RedrawScene&) { EXPECT_GT(PixelAt(f, {2 + 0.75f + 0.12f, 0.5f, -1}).g, 0.8f); }},
      {"a label's text changes",
       [](RedrawScene& s) { s.labelRect->GetSceneObject().GetComponent<Text>()->SetText(""); },
       [](const FramePixels& f, RedrawScene& s) { EXPECT_EQ(BrightPixelsIn(f, *s.labelRect), 0); }},
      {"an image's colour changes",
       [](RedrawScene& s) { s.button->GetSceneObject().GetComponent<Image>()->color = {0, 0, 1, 1}; },
       [](const FramePixels& f, RedrawScene& s) {
         auto corners = s.button->GetSceneObject().GetComponent<LayoutRect>()->GetWorldCorners();
         Vec4 c = f.At(static_cast<int>((corners[0].x + corners[2].x) / 2), static_cast<int>((corners[0].y + corners[2].y) / 2));
         EXPECT_GT(c.b, 0.9f);
         EXPECT_LT(c.r, 0.1f);
       }},
      {"a particle system plays",
       [](RedrawScene& s) { s.sparks->Play(); },
       [](const FramePixels& f, RedrawScene&) { EXPECT_GT(PixelAt(f, RedrawScene::kSparksAt).r, 0.9f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Open();
    c.apply(*scene);
    app->RunFrame(kFrame);
    EXPECT_EQ(app->FramesPresented(), presented + 1);
    c.expect(app->ReadFrame(), *scene);
    Close();
  }
}

TEST_F(RedrawTest, ParticlesOnScreenAreRedrawnEveryFrame) {
  Open();
  scene->sparks->Play();
  for (int i = 0; i < 5; ++i) app->RunFrame(kFrame);
  EXPECT_EQ(app->FramesPresented(), presented + 5);
  // Gone (cleared), the window settles again after drawing their absence.
  scene->sparks->Stop(true, true);
  app->RunFrame(kFrame);
  uint64_t afterClear = app->FramesPresented();
  EXPECT_EQ(afterClear, presented + 6);
  EXPECT_TRUE(IsBackground(PixelAt(app->ReadFrame(), RedrawScene::kSparksAt)));
  for (int i = 0; i < 5; ++i) app->RunFrame(kFrame);
  EXPECT_EQ(app->FramesPresented(), afterClear);
}

TEST_F(RedrawTest, AnExposedWindowAndAScreenshotAreDrawnAnyway) {
  Open();
  SDL_Event exposed{};
  exposed.type = SDL_WINDOWEVENT;
  exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
  SDL_PushEvent(&exposed);
  app->RunFrame(kFrame);
  EXPECT_EQ(app->FramesPresented(), presented + 1);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F12;
  SDL_PushEvent(&key);
  app->RunFrame(kFrame);
  EXPECT_EQ(app->FramesPresented(), presented + 2);
  EXPECT_TRUE(std::filesystem::exists(ScreenshotFolder()));
  EXPECT_FALSE(std::filesystem::is_empty(ScreenshotFolder()));
}

}  // namespace
