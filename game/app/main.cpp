// The game's entry point: the window, the first scene, the frame loop.
#include "engine/app/window_app.h"
#include "engine/core/log.h"
#include "game/scenes/register_scenes.h"
#include "game/scenes/scene_names.h"

#include <exception>

namespace Velmora {
extern const char* const kGameTitle;
}

int main() {
  try {
    engine::WindowApp::UseSystemDataFolder("Velmora", "Parking");
    Velmora::RegisterScenes();
    engine::WindowApp app(engine::WindowAppSettings{Velmora::kGameTitle});
    app.Open();
    app.Start(Velmora::kSplashSceneName);
    return app.Run();
  } catch (const std::exception& error) {
    engine::Logger::Error(error.what());
    return 1;
  }
}
