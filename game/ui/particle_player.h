// The component on every pooled one-shot effect: it starts the effect's particle system and,
// when the system reports that the play is over, hands itself to whoever started it (the pool,
// which takes the instance back).
#pragma once

#include "engine/core/world.h"
#include "engine/fx/particle_system_stopped_listener.h"

#include <functional>

namespace Wirra::Game {

class ParticlePlayer : public engine::Component, public engine::IParticleSystemStoppedListener {
 public:
  using Callback = std::function<void(ParticlePlayer&)>;

  // Plays the particle system on this object (and the systems below it), then remembers what to
  // do when they have stopped. Throws std::logic_error when the object carries no particle system.
  void Play(Callback callback);

  // The stop report of the particle system. Throws std::logic_error when no Play stored a
  // callback: an instance started some other way has nobody to go back to.
  void OnParticleSystemStopped() override;

 private:
  Callback _callback;
};

}  // namespace Wirra::Game
