// Delivering stand-in answers on the frame loop.
#include "engine/platform/sdk/service_callbacks.h"

#include "engine/async/async.h"

namespace engine::sdk {
namespace {

uint64_t& Generation() {
  static uint64_t generation = 0;
  return generation;
}

Task<> DeliverNextFrame(std::function<void()> callback, uint64_t generation) {
  co_await NextFrame();
  if (generation == Generation()) callback();
}

}  // namespace

void PostToFrameLoop(std::function<void()> callback) {
  if (!World::HasCurrent()) return;
  DeliverNextFrame(std::move(callback), Generation()).Forget();
}

void NextStandInGeneration() { ++Generation(); }

}  // namespace engine::sdk
