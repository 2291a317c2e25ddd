// The names of the game's scenes, as the scene loader knows them.
#pragma once

namespace Velmora {

// The first scene of the game: the outside services start while it shows the game's name.
inline constexpr const char* kSplashSceneName = "Splash";
inline constexpr const char* kMainSceneName = "Main";

}  // namespace Velmora
