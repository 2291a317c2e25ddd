// The names of the game's scenes, as the scene loader knows them.
#pragma once

namespace Velmora {

inline constexpr const char* kMainSceneName = "Main";

}  // namespace Velmora
