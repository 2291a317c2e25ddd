// Registers the builders of the game's scenes with the engine (our "editor").
#pragma once

namespace Velmora {

void RegisterScenes();

}  // namespace Velmora
