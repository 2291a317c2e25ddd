// Fixed-step stepping of a world.
#include "engine/app/headless_runner.h"

namespace engine {

void HeadlessRunner::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) _world.Step(kStep);
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& condition, int maxFrames) {
  if (condition()) return true;
  for (int i = 0; i < maxFrames; ++i) {
    _world.Step(kStep);
    if (condition()) return true;
  }
  return false;
}

}  // namespace engine
