// Frame-loop costs: engine overhead of updating components, stepping many waiting tasks, and the
// headless runner's empty-frame rate.
#include "engine/app/headless_runner.h"
#include "engine/async/async.h"
#include "engine/core/log.h"

#include <benchmark/benchmark.h>

namespace {

struct Ticker : engine::Component {
  int ticks = 0;
  void Update() override { ++ticks; }
};

// One frame of 1,000 updating components spread over 100 objects; the per-component work is a
// counter, so the time is the engine's own overhead.
void BM_FrameWith1000UpdatingComponents(benchmark::State& state) {
  engine::HeadlessRunner runner;
  auto& world = runner.GetWorld();
  for (int o = 0; o < 100; ++o) {
    auto& object = world.CreateObject("o");
    for (int c = 0; c < 10; ++c) object.AddComponent<Ticker>();
  }
  runner.RunFrames(2);
  for (auto _ : state) runner.RunFrames(1);
}
BENCHMARK(BM_FrameWith1000UpdatingComponents)->Unit(benchmark::kMicrosecond);

// One frame while 10,000 tasks each wait on a long delay.
void BM_FrameWith10000DelayedTasks(benchmark::State& state) {
  engine::HeadlessRunner runner;
  std::vector<engine::Task<>> tasks;
  tasks.reserve(10000);
  auto wait = []() -> engine::Task<> { co_await engine::Delay(1e9); };
  for (int i = 0; i < 10000; ++i) tasks.push_back(wait());
  runner.RunFrames(1);
  for (auto _ : state) runner.RunFrames(1);
}
BENCHMARK(BM_FrameWith10000DelayedTasks)->Unit(benchmark::kMicrosecond);

void BM_EmptySceneFrame(benchmark::State& state) {
  engine::HeadlessRunner runner;
  runner.RunFrames(1);
  for (auto _ : state) runner.RunFrames(1);
  state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptySceneFrame);

}  // namespace
