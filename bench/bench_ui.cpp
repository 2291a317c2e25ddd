// UI costs: sending one pointer event through a screen of 200 elements (hit test over every
// canvas, handler lookup, press/click rules), a whole frame with a tap, the per-frame layout
// pass, and re-measuring a counter label whose number changed.
#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// 20 panels of 10 buttons each (an image and a button per element), plus the panels' own
// images: 220 elements on one canvas, the shape of a busy menu screen. The tapped button is the
// last one, so nothing shortcuts the walk.
struct MenuScreen {
  engine::HeadlessRunner runner;
  engine::World& world = runner.GetWorld();
  engine::Canvas* canvas = nullptr;
  engine::Button* target = nullptr;
  int clicks = 0;

  MenuScreen() {
    engine::Screen::SetSize(1080, 1920);
    canvas = &world.CreateObject("canvas").AddComponent<engine::Canvas>();
    for (int p = 0; p < 20; ++p) {
      auto& panel = world.CreateObject("panel", &canvas->GetSceneObject());
      auto& panelRect = panel.AddComponent<engine::LayoutRect>();
      panelRect.SetAnchors({0, p / 20.0f}, {1, (p + 1) / 20.0f});
      panelRect.SetSizeDelta({0, 0});
      panel.AddComponent<engine::Image>();
      for (int b = 0; b < 10; ++b) {
        auto& item = world.CreateObject("button", &panel);
        auto& rect = item.AddComponent<engine::LayoutRect>();
        rect.SetAnchors({b / 10.0f, 0}, {(b + 1) / 10.0f, 1});
        rect.SetSizeDelta({-8, -8});
        item.AddComponent<engine::Image>();
        target = &item.AddComponent<engine::Button>();
      }
    }
    target->onClick.AddListener([this] { ++clicks; });
    runner.RunFrames(2);
  }
  engine::Vec2 TargetPoint() {
    auto c = target->GetSceneObject().GetComponent<engine::LayoutRect>()->GetWorldCorners();
    return (engine::Vec2(c[0]) + engine::Vec2(c[2])) / 2.0f;
  }
};

void BM_PointerEventOver200Elements(benchmark::State& state) {
  MenuScreen screen;
  auto& events = engine::EventSystem::Of(screen.world);
  engine::Vec2 p = screen.TargetPoint();
  bool down = true;
  for (auto _ : state) {
    events.ProcessPointer({100, down ? engine::PointerPhase::Down : engine::PointerPhase::Up, p});
    down = !down;
  }
  if (state.iterations() >= 2 && screen.clicks == 0) state.SkipWithError("the tapped button never clicked");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerEventOver200Elements)->Unit(benchmark::kMicrosecond);

void BM_RaycastOver200Elements(benchmark::State& state) {
  MenuScreen screen;
  auto& events = engine::EventSystem::Of(screen.world);
  engine::Vec2 p = screen.TargetPoint();
  for (auto _ : state) benchmark::DoNotOptimize(events.Raycast(p));
}
BENCHMARK(BM_RaycastOver200Elements)->Unit(benchmark::kMicrosecond);

// A whole headless frame in which the player taps a button (press and release), layout passes
// included; compare with the same screen's idle frame.
void BM_FrameWithTapOver200Elements(benchmark::State& state) {
  MenuScreen screen;
  auto& input = engine::Input::Of(screen.world);
  engine::Vec2 p = screen.TargetPoint();
  for (auto _ : state) {
    input.QueuePointer({100, engine::PointerPhase::Down, p});
    input.QueuePointer({100, engine::PointerPhase::Up, p});
    screen.runner.RunFrames(1);
  }
}
BENCHMARK(BM_FrameWithTapOver200Elements)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameOver200Elements(benchmark::State& state) {
  MenuScreen screen;
  for (auto _ : state) screen.runner.RunFrames(1);
}
BENCHMARK(BM_IdleFrameOver200Elements)->Unit(benchmark::kMicrosecond);

void BM_LayoutPassOver200Elements(benchmark::State& state) {
  MenuScreen screen;
  for (auto _ : state) screen.canvas->UpdateLayout();
}
BENCHMARK(BM_LayoutPassOver200Elements)->Unit(benchmark::kMicrosecond);

// A coin counter counting up: a new number every frame, measured again.
void BM_CounterLabelRemeasure(benchmark::State& state) {
  engine::HeadlessRunner runner;
  auto& canvas = runner.GetWorld().CreateObject("canvas").AddComponent<engine::Canvas>();
  auto& label = runner.GetWorld().CreateObject("coins", &canvas.GetSceneObject()).AddComponent<engine::Text>();
  int value = 0;
  for (auto _ : state) {
    label.SetText(std::to_string(value++ % 100000));
    benchmark::DoNotOptimize(label.PreferredWidth());
  }
}
BENCHMARK(BM_CounterLabelRemeasure)->Unit(benchmark::kNanosecond);

}  // namespace
