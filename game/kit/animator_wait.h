// Waiting for an animator state to play through once: the screens play "Show" or "Hide" and
// carry on when the animation is over, checked once per frame at the update timing.
#pragma once

#include "engine/anim/animator.h"
#include "engine/async/async.h"

#include <string>

namespace Wirra::Game {

// Completes once the current state of layer 0 has a normalised time of at least 1. Ends
// cancelled with the token, and when the animator is destroyed while it waits.
engine::Task<> WaitForStateEndAsync(engine::Animator& animator, engine::CancellationToken ct);

// Plays `stateName` on layer 0 and waits as above.
engine::Task<> PlayAndWaitAsync(engine::Animator& animator, std::string stateName, engine::CancellationToken ct);

}  // namespace Wirra::Game
