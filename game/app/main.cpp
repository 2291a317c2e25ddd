// The game's entry point. There is no window yet, so the game runs headless on its first scene
// for a few seconds of game time and says so.
#include "engine/app/headless_runner.h"
#include "engine/core/log.h"
#include "engine/platform/data_folder.h"
#include "game/scenes/register_scenes.h"
#include "game/scenes/scene_names.h"

#include <chrono>
#include <cstdio>
#include <exception>

namespace Velmora {
extern const char* const kGameTitle;
}

int main() {
  try {
    engine::SetDataFolder(engine::DefaultDataFolder("Velmora", "Parking"));
    Velmora::RegisterScenes();
    engine::HeadlessRunner runner;
    auto started = std::chrono::steady_clock::now();
    runner.Start(Velmora::kMainSceneName);
    constexpr int kFrames = 150;  // five seconds of game time at 30 fps
    runner.RunFrames(kFrames);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: no window yet, so scene \"%s\" ran headless for %d frames (%.1f ms).\n", Velmora::kGameTitle,
                runner.GetWorld().ActiveSceneName().c_str(), kFrames, ms);
    return 0;
  } catch (const std::exception& error) {
    engine::Logger::Error(error.what());
    return 1;
  }
}
