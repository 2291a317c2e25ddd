// The scene "Main": the camera over the stage frame, the game controller with its level
// catalogue, stage provider, confetti and power-up definitions, and every screen of the game
// (home, in-game, complete, failed, present, the dialogs, the curtain), wired together.
#pragma once

#include "engine/core/world.h"

namespace Velmora::Scenes {

void BuildMainScene(engine::World& world);

}  // namespace Velmora::Scenes
