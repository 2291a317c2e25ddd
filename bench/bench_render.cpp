// Renderer costs on a busy lot: 20 of the game's car models (with roof plates, numbers, shadows,
// half of them with the home ring and badge; one outlined), bays with their painted numbers,
// hedges, cones, a loop road with rails and the full lot dressing (asphalt, kerbs, grass, trees),
// and a HUD of 50 UI elements (images and labels on one canvas),
// at the phone-sized 540 x 960 window. BM_RenderBusyLot is one Renderer::Render followed by
// glFinish, so the GPU's work is counted and not just the command submission;
// BM_WholeFrameBusyLot is the app's whole frame (events, step, render, present), with the camera
// nudged every frame so that the frame is really drawn (the app skips frames whose picture would
// not change). The game's own first screen is measured the same way, and once more left alone
// (BM_IdleFrameGameMain: what a frame costs when there is nothing to draw). Everything runs with
// and without multisampling (forced on here; the app itself leaves it off on a software
// rasteriser, where four samples per pixel cost far more than edge smoothing is worth).
//
// BM_RenderBusyLotDriving (and BM_WholeFrameBusyLotDriving, the app's whole frame) is the frame
// of a drive: one car moves every frame while the rest of the lot stands. The second argument
// of every benchmark switches the renderer's kept layer of still meshes on (1) against drawing
// every mesh every frame (0); the third redraws only the part of the picture that changed since
// the frame before (1, as the game runs here: straight into the window's back buffer, which this
// driver keeps between frames; 2: into a picture of the renderer's own, copied into the window,
// as on drivers whose back buffer does not outlive the swap) against drawing every frame whole
// (0, the old way), side by side. BM_RenderBusyLot redraws a lot where nothing moves: with the
// third argument it draws nothing, and the whole redraw is BM_WholeFrameBusyLot, whose camera
// moves every frame. The fifth argument draws copies of a mesh (car bodies, plates, shadows, bay
// lines) together in instanced draws (1, as the game runs) against a draw call per mesh (0).
//
// BM_FirstOutlinedFrame opens a fresh window each time, draws the busy lot (no car outlined) a
// few frames, then outlines a car as a selection does and times that frame: the stall of the
// first drive. Its argument switches the renderer's warm-up of every drawing state in its second
// frame (1, as the game runs) against compiling each state when it is first drawn (0). For a
// cold start, run it with MESA_SHADER_CACHE_DIR pointing at a fresh folder and
// --benchmark_filter=First.*/0 or /1 alone: later windows of one run find the first's shaders
// in that cache.
//
// Needs a display (run under Xvfb). Counters: draws = mesh, label, particle and UI draw calls
// of the frame (an instanced draw counts once); processCpuMs =
// CPU time of the whole process per frame, the driver's rasteriser threads included (the wall
// time hides them when they run in parallel, the CPU budget does not); p50Ms and p99Ms = the
// median and 99th percentile of the frames' wall times; keptMeshes = meshes of the last frame
// copied from the kept layer; redrawnShare = the part of the last frame's pixels drawn anew.
#include "engine/app/window_app.h"
#include "engine/core/camera.h"
#include "engine/core/log.h"
#include "engine/fx/mesh_renderer.h"
#include "engine/platform/data_folder.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "game/puzzle/car_core.h"
#include "game/puzzle/stage.h"
#include "game/puzzle/stage_builder.h"
#include "game/puzzle/stage_description.h"
#include "game/scenes/lot_camera.h"
#include "game/scenes/register_scenes.h"
#include "game/scenes/scene_names.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

// The car that drives in BM_RenderBusyLotDriving.
engine::SceneObject* g_drivingCar = nullptr;

void BuildBusyLot(engine::World& world) {
  // The game's own camera over the lot.
  Velmora::CreateLotCamera(world);

  // A lot built by the game's stage builder: 20 of the game's car models parked in a 5 x 4 grid
  // of bays (every other one in its own space, so half show the home ring and badge), hedges
  // between the rows, two cones, and a loop road with rails; the full lot dressing round it.
  using namespace Velmora::Main;
  StageDescription lot;
  lot.name = "busy lot";
  for (int i = 0; i < 20; ++i) {
    SpaceDescription space;
    space.number = static_cast<ParkingNo>(i + 1);
    space.position = {-2.8f + 1.4f * static_cast<float>(i % 5), -3.0f + 2.2f * static_cast<float>(i / 5)};
    lot.spaces.push_back(space);
    ParkedCarDescription car;
    car.car.number = static_cast<ParkingNo>(i % 2 ? (i + 2) % 20 + 1 : i + 1);
    car.car.length = i % 3 == 0 ? 2.2f : (i % 3 == 1 ? 1.6f : 1.9f);
    car.spaceIndex = i;
    lot.parked.push_back(car);
  }
  for (int row = 0; row < 3; ++row) {
    ObstacleDescription hedge;
    hedge.position = {0, -1.9f + 2.2f * static_cast<float>(row)};
    hedge.size = {7.0f, 0.16f};
    hedge.height = 0.35f;
    hedge.look = "planter";
    lot.obstacles.push_back(hedge);
  }
  for (float x : {-3.3f, 3.3f}) lot.obstacles.push_back({{x, 3.7f}, {0.45f, 0.45f}, 0.6f, 0, "cone"});
  RoadDescription loop;
  loop.kind = RoadDescription::Kind::VerticalLoop;
  loop.points = {{7.5f, 0, 6.1f},      {1.0f, 0, 6.1f},   {-1.3f, 0, 6.05f}, {-2.4f, 1.1f, 5.75f}, {-1.3f, 2.2f, 5.45f},
                 {-0.2f, 1.1f, 5.15f}, {-1.3f, 0, 4.85f}, {-2.3f, 0, 4.7f},  {-2.75f, 0, 4.0f}};
  loop.rolls = {0, 0, -1.3f, 15.9f, 45.4f, 74.9f, 96.2f, 100.4f, 100.4f};
  lot.roads.push_back(loop);
  auto stageTemplate = MakeStageTemplate(lot);
  engine::SceneObject& stageObject = world.Instantiate(*stageTemplate);
  stageObject.GetComponent<Stage>()->Initialize();
  // One car selected: outlined.
  engine::SceneObject& selected = stageObject.GetComponentsInChildren<CarCore>()[7]->GetSceneObject();
  selected.FindChild("Model")->FindChild("Body")->GetComponent<engine::MeshRenderer>()->outline = true;
  g_drivingCar = &stageObject.GetComponentsInChildren<CarCore>()[12]->GetSceneObject();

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
std::unique_ptr<engine::WindowApp> g_app;

engine::WindowApp* OpenApp(bool multisample, BenchScene scene = BenchScene::BusyLot) {
  std::unique_ptr<engine::WindowApp>& app = g_app;
  static bool appMultisample = false;
  static BenchScene appScene = BenchScene::BusyLot;
  if (app && (appMultisample != multisample || appScene != scene)) app.reset();
  if (!app) {
    engine::Logger::SetConsoleEnabled(false);
    app = std::make_unique<engine::WindowApp>(
        engine::WindowAppSettings{"render bench", 540, 960, multisample, multisample});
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
  bool keep = state.range(1) != 0;
  // 1: into the window's back buffer, which keeps the last frame here; 2: into a picture of the
  // renderer's own, copied into the window (as on a driver whose window does not keep it).
  int changedOnly = static_cast<int>(state.range(2));
  app->GetRenderer().SetKeepStillLayer(keep);
  app->GetRenderer().SetRedrawChangedOnly(changedOnly != 0);
  app->GetRenderer().SetTargetKeepsFrames(changedOnly == 1);
  // 1: what lands off the screen left out and the scene searched only when it changed (as the
  // game runs); 0: every mesh drawn and the whole scene searched every frame, the old way.
  bool lean = state.range(3) != 0;
  app->GetRenderer().SetSkipOffScreen(lean);
  app->GetRenderer().SetKeepSceneSearch(lean);
  // 1: copies of a mesh drawn together in instanced draws (as the game runs); 0: a draw each.
  bool instanced = state.range(4) != 0;
  app->GetRenderer().SetInstancedDraws(instanced);
  state.SetLabel(std::string(multisample ? "4x MSAA" : "no MSAA") +
                 (keep               ? ", kept layer"
                  : changedOnly == 1 ? ", changes redrawn"
                  : changedOnly == 2 ? ", changes redrawn, copied"
                                     : ", all drawn") +
                 (lean ? "" : ", old drawing") + (instanced ? "" : ", no instancing"));
  return app;
}

// Wall times of single frames, for their median and 99th percentile.
class FrameTimes {
 public:
  void Start() { _start = std::chrono::steady_clock::now(); }
  void Stop() {
    _ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _start).count());
  }
  void Report(benchmark::State& state) {
    if (_ms.empty()) return;
    std::sort(_ms.begin(), _ms.end());
    auto at = [&](double q) {
      return _ms[std::min(_ms.size() - 1, static_cast<size_t>(q * static_cast<double>(_ms.size())))];
    };
    state.counters["p50Ms"] = at(0.5);
    state.counters["p99Ms"] = at(0.99);
  }

 private:
  std::chrono::steady_clock::time_point _start;
  std::vector<double> _ms;
};

void ReportFrame(benchmark::State& state, engine::WindowApp& app, double cpuSecondsUsed) {
  const auto& stats = app.GetRenderer().LastStats();
  state.counters["keptMeshes"] = stats.keptMeshes;
  state.counters["redrawnShare"] =
      static_cast<double>(stats.redrawnPixels) / std::max(1, app.DrawableWidth() * app.DrawableHeight());
  state.counters["draws"] = stats.drawCalls - stats.drawsSaved;
  state.counters["meshes"] = stats.meshes;
  state.counters["particles"] = stats.particles;
  state.counters["uiItems"] = stats.uiItems;
  auto frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["processCpuMs"] = cpuSecondsUsed * 1000 / frames;
}

// What the driver did for one frame, from its pipeline statistics (where it has them): the
// triangles handed to it, the vertices it shaded, the triangles left after clipping and culling
// stages, and the fragments it shaded per pixel of the window (overdraw).
class PipelineCounts {
 public:
  PipelineCounts() {
    if (!epoxy_has_gl_extension("GL_ARB_pipeline_statistics_query")) return;
    glGenQueries(kCount, _queries);
    _available = true;
  }
  ~PipelineCounts() {
    if (_available) glDeleteQueries(kCount, _queries);
  }
  // Only one query of a kind may run at a time: the frame is drawn once per statistic.
  template <class Frame>
  void Measure(benchmark::State& state, int pixels, Frame&& frame) {
    if (!_available) return;
    GLuint64 values[kCount] = {};
    for (int i = 0; i < kCount; ++i) {
      glBeginQuery(kTargets[i], _queries[i]);
      frame();
      glEndQuery(kTargets[i]);
      glGetQueryObjectui64v(_queries[i], GL_QUERY_RESULT, &values[i]);
    }
    state.counters["triangles"] = static_cast<double>(values[0]);
    state.counters["shadedVertices"] = static_cast<double>(values[1]);
    state.counters["rasterisedTriangles"] = static_cast<double>(values[2]);
    state.counters["fragmentsPerPixel"] = static_cast<double>(values[3]) / std::max(1, pixels);
  }

 private:
  static constexpr int kCount = 4;
  static constexpr GLenum kTargets[kCount] = {GL_PRIMITIVES_SUBMITTED_ARB, GL_VERTEX_SHADER_INVOCATIONS_ARB,
                                              GL_CLIPPING_OUTPUT_PRIMITIVES_ARB, GL_FRAGMENT_SHADER_INVOCATIONS_ARB};
  GLuint _queries[kCount] = {};
  bool _available = false;
};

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
void RunWholeFrames(benchmark::State& state, BenchScene scene, bool nudge, bool drive = false) {
  engine::WindowApp* app = AppFor(state, scene);
  if (!app) return;
  engine::Transform* car = drive ? &g_drivingCar->GetTransform() : nullptr;
  const Vec3 home = car ? car->LocalPosition() : Vec3(0);
  int frame = 0;
  auto runFrame = [&] {
    if (nudge) NudgeCamera();
    if (car) car->SetLocalPosition(home + Vec3(1.5f * std::sin(0.05f * static_cast<float>(++frame)), 0, 0.6f));
    bool open = app->RunFrame(1.0 / 30);
    glFinish();
    return open;
  };
  double cpuBefore = ProcessCpuSeconds();
  auto presentedBefore = app->FramesPresented();
  FrameTimes times;
  for (auto _ : state) {
    times.Start();
    if (!runFrame()) {
      state.SkipWithError("the window was asked to close");
      return;
    }
    times.Stop();
  }
  ReportFrame(state, *app, ProcessCpuSeconds() - cpuBefore);
  times.Report(state);
  auto frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["presentedShare"] = static_cast<double>(app->FramesPresented() - presentedBefore) / frames;
  PipelineCounts().Measure(state, app->DrawableWidth() * app->DrawableHeight(), runFrame);
  if (car) car->SetLocalPosition(home);
}

// What changes between the frames of BM_RenderBusyLot*.
enum class LotMotion { Still, Driving, Camera };

// Renders the busy lot frame after frame: left still; with one car moving a little every frame
// (back and forth across its row, as a car leaving its bay would); or with the camera nudged
// every frame, so every frame is a whole redraw.
void RenderBusyLot(benchmark::State& state, LotMotion motion) {
  engine::WindowApp* app = AppFor(state, BenchScene::BusyLot);
  if (!app) return;
  auto& renderer = app->GetRenderer();
  auto& world = app->GetWorld();
  engine::Transform& car = g_drivingCar->GetTransform();
  const Vec3 home = car.LocalPosition();
  int frame = 0;
  auto renderFrame = [&] {
    if (motion == LotMotion::Driving)
      car.SetLocalPosition(home + Vec3(1.5f * std::sin(0.05f * static_cast<float>(++frame)), 0, 0.6f));
    if (motion == LotMotion::Camera) NudgeCamera();
    // Nothing else draws into the back buffer between these frames: it holds the one before.
    renderer.Prepare(world, app->DrawableWidth(), app->DrawableHeight());
    renderer.DrawPrepared(true);
    glFinish();
  };
  double cpuBefore = ProcessCpuSeconds();
  FrameTimes times;
  for (auto _ : state) {
    times.Start();
    renderFrame();
    times.Stop();
  }
  ReportFrame(state, *app, ProcessCpuSeconds() - cpuBefore);
  times.Report(state);
  PipelineCounts().Measure(state, app->DrawableWidth() * app->DrawableHeight(), renderFrame);
  car.SetLocalPosition(home);
}

void BM_RenderBusyLot(benchmark::State& state) { RenderBusyLot(state, LotMotion::Still); }
void BM_RenderBusyLotDriving(benchmark::State& state) { RenderBusyLot(state, LotMotion::Driving); }
void BM_RenderBusyLotCameraMoving(benchmark::State& state) { RenderBusyLot(state, LotMotion::Camera); }

void BM_WholeFrameBusyLot(benchmark::State& state) { RunWholeFrames(state, BenchScene::BusyLot, true); }
void BM_WholeFrameBusyLotDriving(benchmark::State& state) { RunWholeFrames(state, BenchScene::BusyLot, false, true); }

// The game's first screen as the player sees it on start (the first level with its tutorial
// hand), drawn every frame, and left alone.
void BM_WholeFrameGameMain(benchmark::State& state) { RunWholeFrames(state, BenchScene::GameMain, true); }
void BM_IdleFrameGameMain(benchmark::State& state) { RunWholeFrames(state, BenchScene::GameMain, false); }

void BM_FirstOutlinedFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display; run under Xvfb");
    return;
  }
  g_app.reset();  // one window at a time
  std::vector<double> warmUpMs, outlineMs;
  for (auto _ : state) {
    engine::Logger::SetConsoleEnabled(false);
    engine::WindowApp app(engine::WindowAppSettings{"first outline bench", 540, 960, false, false});
    app.Open();
    app.GetRenderer().SetWarmUp(state.range(0) != 0);
    BuildBusyLot(app.GetWorld());
    for (auto* renderer : app.GetWorld().FindObjectsOfType<engine::MeshRenderer>()) renderer->outline = false;
    auto timedFrame = [&] {
      auto start = std::chrono::steady_clock::now();
      app.RunFrame(1.0 / 30);
      glFinish();
      return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    timedFrame();
    NudgeCamera();
    warmUpMs.push_back(timedFrame());
    for (int i = 0; i < 3; ++i) {
      NudgeCamera();
      timedFrame();
    }
    g_drivingCar->FindChild("Model")->FindChild("Body")->GetComponent<engine::MeshRenderer>()->outline = true;
    outlineMs.push_back(timedFrame());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  };
  state.counters["secondFrameMs"] = median(warmUpMs);
  state.counters["firstOutlineMs"] = median(outlineMs);
  state.SetLabel(state.range(0) ? "warm-up" : "no warm-up");
}

// Grouped by window so each is opened once. Arguments: multisampling, kept layer, redrawing
// only what changed (1, as the game runs on this driver; 2, through a copy) against drawing
// every frame whole (0), the drawing as the game does it now (1) against the old way (0), and
// instanced draws of repeated meshes (1) against a draw call per mesh (0).
#define VELMORA_RENDER_MODES                                                                                      \
  ->Args({0, 0, 0, 0, 1})->Args({0, 0, 0, 1, 1})->Args({0, 0, 1, 0, 1})->Args({0, 0, 1, 1, 0})->Args({0, 0, 1, 1, 1}) \
  ->Args({0, 0, 2, 1, 1})->Args({0, 1, 0, 1, 1})
BENCHMARK(BM_RenderBusyLot) VELMORA_RENDER_MODES->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenderBusyLotDriving) VELMORA_RENDER_MODES->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenderBusyLotCameraMoving) VELMORA_RENDER_MODES->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WholeFrameBusyLot) VELMORA_RENDER_MODES->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WholeFrameBusyLotDriving) VELMORA_RENDER_MODES->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RenderBusyLot)->Args({1, 0, 0, 1, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WholeFrameBusyLot)->Args({1, 0, 0, 1, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WholeFrameGameMain)->Args({0, 0, 0, 1, 1})->Args({0, 0, 1, 1, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_IdleFrameGameMain)->Args({0, 0, 1, 1, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_WholeFrameGameMain)->Args({1, 0, 0, 1, 1})->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FirstOutlinedFrame)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
