// The start-up scene: the game's name on a plain backdrop while the outside services start.
#pragma once

#include "engine/core/world.h"

namespace Velmora::Scenes {

void BuildSplashScene(engine::World& world);

}  // namespace Velmora::Scenes
