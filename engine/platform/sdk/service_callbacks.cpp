// Delivering stand-in answers on the frame loop.
#include "engine/platform/sdk/service_callbacks.h"

#include "engine/async/async.h"

#include <algorithm>

namespace engine::sdk {
namespace {

// Delivers callbacks through a coroutine that waits a number of frames, then compares the
// generation noted at posting with the current one. A callback posted at generation 4 is dropped
// if a Reset has raised it to 5 by then. ReportStarted bypasses this path at zero latency and
// calls directly.
uint64_t& Generation() {
  static uint64_t generation = 0;
  return generation;
}

int& StartLatency() {
  static int frames = 0;
  return frames;
}

// The callback is taken by value so that the coroutine owns it across the frames it waits.
Task<> DeliverLater(std::function<void()> callback, uint64_t generation, int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  if (generation == Generation()) callback();
}

}  // namespace

void PostToFrameLoop(std::function<void()> callback, int frames) {
  if (!World::HasCurrent()) return;
  // At least one frame is enforced, so a posted callback does not run inside the call that posted
  // it.
  DeliverLater(std::move(callback), Generation(), std::max(frames, 1)).Forget();
}

void SetStartLatencyFrames(int frames) { StartLatency() = std::max(frames, 0); }

int StartLatencyFrames() { return StartLatency(); }

void ReportStarted(std::function<void()> report) {
  if (StartLatency() == 0) {
    report();
    return;
  }
  PostToFrameLoop(std::move(report), StartLatency());
}

void NextStandInGeneration() {
  ++Generation();
  StartLatency() = 0;
}

}  // namespace engine::sdk
