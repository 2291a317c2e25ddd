// The confetti that celebrates a solved lot: a few coloured showers fired together from above
// the stage. Built once with the scene and played by the game controller.
#pragma once

#include "engine/core/world.h"
#include "engine/fx/particle_system.h"

namespace Velmora {

// Creates the effect at `position` (a point above the lot) and returns the root system; playing
// it plays every colour.
engine::ParticleSystem& CreateConfetti(engine::World& world, const engine::Vec3& position);

}  // namespace Velmora
