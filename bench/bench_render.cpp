// Renderer costs on a busy lot: 20 cars (rounded body, cabin and a roof number; one outlined),
// 30 box obstacles on the asphalt, and a HUD of 50 UI elements (images and labels on one canvas),
// at the phone-sized 540 x 960 window. BM_RenderBusyLot is one Renderer::Render followed by
// glFinish, so the GPU's work is counted and not just the command submission;
// BM_WholeFrameBusyLot is the app's whole frame (events, step, render, present), with the camera
// nudged every frame so that the frame is really drawn (the app skips frames whose picture would
// not change). The game's own first screen is measured the same way, and once more left alone
// (BM_IdleFrameGameMain: what a frame costs when there is nothing to draw). Everything runs with
// and without multisampling (forced on here; the app itself leaves it off on a software
// rasteriser, where four samples per pixel cost far more than edge smoothing is worth).
//
// Needs a display (run under Xvfb). Counters: draws = draw calls of the frame; processCpuMs =
// CPU time of the whole process per frame, the driver's rasteriser threads included (the wall
// time hides them when they run in parallel, the CPU budget does not).
#include "engine/app/window_app.h"
#include "engine/core/camera.h"
#include "game/scenes/lot_camera.h"
#include "engine/core/log.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/platform/data_folder.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "game/scenes/register_scenes.h"
#include "game/scenes/scene_names.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

engine::MeshRenderer& Block(engine::World& world, const std::string& name, engine::MeshKind kind, Vec3 position,
                            Vec3 size, Vec4 color, engine::SceneObject* parent = nullptr) {
  auto& object = world.CreateObject(name, parent);
  object.GetTransform().SetLocalPosition(position);
  object.GetTransform().SetLocalScale(size);
  auto& renderer = object.AddComponent<engine::MeshRenderer>();
  renderer.mesh = kind;
  renderer.material.color = color;
  return renderer;
}

void BuildBusyLot(engine::World& world) {
  // The game's own camera over the lot.
  Velmora::CreateLotCamera(world);

  Block(world, "Asphalt", engine::MeshKind::Plane, {0, 0, 0}, {8, 1, 9}, {0.3f, 0.31f, 0.34f, 1});

  // 20 cars in a 5 x 4 grid, alternating headings.
  for (int i = 0; i < 20; ++i) {
    float x = -3.0f + 1.5f * static_cast<float>(i % 5);
    float z = -3.3f + 2.2f * static_cast<float>(i / 5);
    auto& car = world.CreateObject("Car " + std::to_string(i));
    car.GetTransform().SetPosition({x, 0, z});
    car.GetTransform().SetEulerAngles({0, (i % 2) ? 180.0f : 0.0f, 0});
    Vec4 color(0.3f + 0.03f * static_cast<float>(i), 0.5f, 0.9f - 0.03f * static_cast<float>(i), 1);
    auto& body = Block(world, "Body", engine::MeshKind::RoundedBox, {0, 0.3f, 0}, {0.9f, 0.4f, 1.8f}, color, &car);
    body.cornerRadius = 0.2f;
    if (i == 7) {
      body.outline = true;
      body.outlineColor = {1, 1, 1, 1};
      body.outlineWidth = 0.08f;
    }
    Block(world, "Cabin", engine::MeshKind::RoundedBox, {0, 0.65f, -0.1f}, {0.75f, 0.3f, 0.95f}, color * 0.85f, &car)
        .cornerRadius = 0.25f;
    auto& label = world.CreateObject("Number", &car);
    label.GetTransform().SetLocalPosition({0, 0.81f, -0.1f});
    label.GetTransform().SetLocalEulerAngles({90, 0, 0});
    auto& text = label.AddComponent<engine::WorldText>();
    text.text = std::string(1, static_cast<char>('A' + i / 5)) + std::to_string(i % 5 + 1);
    text.size = 0.45f;
    text.facing = engine::WorldTextFacing::Object;
  }

  // 30 obstacles round the edges and between the rows.
  for (int i = 0; i < 30; ++i) {
    float x = -3.8f + 7.6f * static_cast<float>(i % 10) / 9.0f;
    float z = -4.3f + 4.3f * static_cast<float>(i / 10);
    Block(world, "Obstacle", engine::MeshKind::Box, {x, 0.2f, z}, {0.4f, 0.4f, 0.4f}, {0.7f, 0.7f, 0.65f, 1});
  }

  // The HUD: 25 panels, each an image with a label on it (a header, counters, buttons).
  auto& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  for (int i = 0; i < 25; ++i) {
    auto& panel = world.CreateObject("Panel", &canvasObject);
    auto& rect = panel.AddComponent<engine::LayoutRect>();
    Vec2 anchor(0.1f + 0.2f * static_cast<float>(i % 5), 0.1f + 0.2f * static_cast<float>(i / 5));
    rect.SetAnchors(anchor, anchor);
    rect.SetSizeDelta({190, 110});
    panel.AddComponent<engine::Image>().color = {0.1f, 0.12f, 0.16f, 0.85f};
    auto& labelObject = world.CreateObject("Label", &panel);
    auto& labelRect = labelObject.AddComponent<engine::LayoutRect>();
    labelRect.SetAnchors({0, 0}, {1, 1});
    labelRect.SetSizeDelta({0, 0});
    auto& text = labelObject.AddComponent<engine::Text>();
    text.SetText("Level " + std::to_string(i + 1));
    text.SetFontSize(40);
  }
}

// CPU seconds of the whole process, the driver's rasteriser threads included.
double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

enum class BenchScene { BusyLot, GameMain };

// One window at a time: SDL has a single video subsystem, and each WindowApp quits it on close.
engine::WindowApp* OpenApp(bool multisample, BenchScene scene = BenchScene::BusyLot) {
  static std::unique_ptr<engine::WindowApp> app;
  static bool appMultisample = false;
  static BenchScene appScene = BenchScene::BusyLot;
  if (app && (appMultisample != multisample || appScene != scene)) app.reset();
  if (!app) {
    engine::Logger::SetConsoleEnabled(false);
    app = std::make_unique<engine::WindowApp>(engine::WindowAppSettings{"render bench", 540, 960, multisample, multisample});
    app->Open();
    appMultisample = multisample;
    appScene = scene;
    if (scene == BenchScene::BusyLot) {
      BuildBusyLot(app->GetWorld());
    } else {
      // The game's own first screen, with its save data kept out of the user's folder.
      static const bool registered = [] {
        engine::SetDataFolder(std::filesystem::temp_directory_path() / "velmora-bench-render");
        Velmora::RegisterScenes();
        return true;
      }();
      (void)registered;
      app->Start(Velmora::kMainSceneName);
    }
    for (int i = 0; i < 3; ++i) app->RunFrame(1.0 / 30);
  }
  return app.get();
}

// The window for a benchmark, or null (and the benchmark skipped) when there is none to be had.
engine::WindowApp* AppFor(benchmark::State& state, BenchScene scene) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display; run under Xvfb");
    return nullptr;
  }
  bool multisample = state.range(0) != 0;
  engine::WindowApp* app = OpenApp(multisample, scene);
  if (multisample && !app->HasMultisampling()) {
    state.SkipWithError("the driver offers no multisampled framebuffer");
    return nullptr;
  }
  state.SetLabel(multisample ? "4x MSAA" : "no MSAA");
  return app;
}

void ReportFrame(benchmark::State& state, engine::WindowApp& app, double cpuSecondsUsed) {
  const auto& stats = app.GetRenderer().LastStats();
  state.counters["draws"] = stats.drawCalls;
  state.counters["meshes"] = stats.meshes;
  state.counters["particles"] = stats.particles;
  state.counters["uiItems"] = stats.uiItems;
  auto frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["processCpuMs"] = cpuSecondsUsed * 1000 / frames;
}

// Moves the main camera by a hair and back on alternate frames: every frame then differs from
// the one before, so the app draws it, while the picture stays what it was.
void NudgeCamera() {
  static bool away = false;
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return;
  engine::Transform& t = camera->GetTransform();
  t.SetLocalPosition(t.LocalPosition() + Vec3(away ? -1e-4f : 1e-4f, 0, 0));
  away = !away;
}

// The whole frame the app runs: events, the world's step, rendering and presenting the back
// buffer (on X11 the software driver copies it to the window here, and a multisampled buffer is
// resolved here too), then glFinish. With `nudge` every frame is drawn; without, only those the
// scene itself changes.
void RunWholeFrames(benchmark::State& state, BenchScene scene, bool nudge) {
  engine::WindowApp* app = AppFor(state, scene);
  if (!app) return;
  double cpuBefore = ProcessCpuSeconds();
  auto presentedBefore = app->FramesPresented();
  for (auto _ : state) {
    if (nudge) NudgeCamera();
    if (!app->RunFrame(1.0 / 30)) {
      state.SkipWithError("the window was asked to close");
      return;
    }
    glFinish();
  }
  ReportFrame(state, *app, ProcessCpuSeconds() - cpuBefore);
  auto frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["presentedShare"] = static_cast<double>(app->FramesPresented() - presentedBefore) / frames;
}

void BM_RenderBusyLot(benchmark::State& state) {
  engine::WindowApp* app = AppFor(state, BenchScene::BusyLot);
  if (!app) return;
  auto& renderer = app->GetRenderer();
  auto& world = app->GetWorld();
  double cpuBefore = ProcessCpuSeconds();
  for (auto _ : state) {
    renderer.Render(world, app->DrawableWidth(), app->DrawableHeight());
    glFinish();
  }
  ReportFrame(state, *app, ProcessCpuSeconds() - cpuBefore);
}

void BM_WholeFrameBusyLot(benchmark::State& state) { RunWholeFrames(state, BenchScene::BusyLot, true); }

// The game's first screen as the player sees it on start (the first level with its tutorial
// hand), drawn every frame, and left alone.
void BM_WholeFrameGameMain(benchmark::State& state) { RunWholeFrames(state, BenchScene::GameMain, true); }
void BM_IdleFrameGameMain(benchmark::State& state) { RunWholeFrames(state, BenchScene::GameMain, false); }

// Grouped by window so each is opened once.
BENCHMARK(BM_RenderBusyLot)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WholeFrameBusyLot)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenderBusyLot)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WholeFrameBusyLot)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WholeFrameGameMain)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_IdleFrameGameMain)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WholeFrameGameMain)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
