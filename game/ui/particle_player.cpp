// Starting a pooled effect and passing its stop report on.
#include "game/ui/particle_player.h"

#include "engine/fx/particle_system.h"

#include <stdexcept>

namespace Wirra::Game {

void ParticlePlayer::Play(Callback callback) {
  auto* system = GetSceneObject().GetComponent<engine::ParticleSystem>();
  if (!system) throw std::logic_error("ParticlePlayer on '" + GetSceneObject().Name() + "' has no particle system to play");
  system->Play(true);
  _callback = std::move(callback);
}

void ParticlePlayer::OnParticleSystemStopped() {
  if (!_callback)
    throw std::logic_error("ParticlePlayer on '" + GetSceneObject().Name() +
                           "' stopped before Play gave it a callback");
  // A copy: the callback may deactivate or destroy this instance.
  Callback callback = _callback;
  callback(*this);
}

}  // namespace Wirra::Game
