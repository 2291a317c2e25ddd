// Runs a world without a window at a fixed 1/30 s step: tests, tools and benchmarks use it, so
// what they see is deterministic and far faster than real time.
#pragma once

#include "engine/core/world.h"

#include <functional>

namespace engine {

class HeadlessRunner {
 public:
  static constexpr double kStep = 1.0 / 30.0;

  HeadlessRunner() = default;
  World& GetWorld() { return _world; }

  // Loads the first scene at once (outside a frame), running the first-scene initialisers.
  void Start(const std::string& sceneName) { _world.LoadSceneNow(sceneName); }
  void RunFrames(int frames);
  // Steps until the condition holds (checked before the first frame and after each one); false
  // when it still does not after maxFrames frames.
  bool RunUntil(const std::function<bool()>& condition, int maxFrames);
  void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds / kStep + 0.5)); }

 private:
  void Step();
  World _world;
};

}  // namespace engine
