// Fixed-step stepping of a world.
#include "engine/app/headless_runner.h"

#include "engine/platform/write_behind.h"

namespace engine {

void HeadlessRunner::Step() {
  // Between frames, not inside one: a write a flow awaits with blocking waits (see WriteBehind).
  if (WriteBehind* writes = _world.FindSystem<WriteBehind>()) writes->WaitBetweenFrames();
  _world.Step(kStep);
}

void HeadlessRunner::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

bool HeadlessRunner::RunUntil(const std::function<bool()>& condition, int maxFrames) {
  if (condition()) return true;
  for (int i = 0; i < maxFrames; ++i) {
    Step();
    if (condition()) return true;
  }
  return false;
}

}  // namespace engine
