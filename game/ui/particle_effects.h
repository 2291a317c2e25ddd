// The game's authored particle effects, built in code: the seven emotions shown over a car
// (one-shot bursts for the particle pool), the hint glow of a parking space and the burst of a
// taken coin. The scene builders hand these to the pool and to the spaces.
#pragma once

#include "engine/core/world.h"
#include "engine/fx/particle_settings.h"
#include "game/ui/particle_provider.h"

#include <string>
#include <string_view>
#include <vector>

namespace Velmora {

class ParticleEffects {
 public:
  // The emotion keys, good ones first: "Cool", "Happy", "Drool", "Angry", "Cry", "Scared", "Mad".
  static const std::vector<std::string>& EmotionKeys();
  // A short burst that rises from the point it is played at and fades. Throws std::out_of_range
  // for a key that is not an emotion.
  static engine::ParticleSettings Emotion(std::string_view key);
  // The sparkle that rises from a parking space while the selected car bears its number: loops
  // until stopped and never plays by itself.
  static engine::ParticleSettings Hint();
  // The coins that jump out of a taken pickup: plays when its object is activated.
  static engine::ParticleSettings CoinBurst();

  // A template whose root, named `name`, carries a particle system with `settings` and a
  // ParticlePlayer, turned so the systems' emission axis points up.
  static engine::ObjectTemplate PooledTemplate(std::string name, engine::ParticleSettings settings);
  // One pool entry per emotion key.
  static std::vector<Wirra::Game::ParticleProvider::ParticleInfo> EmotionParticleInfos();
};

}  // namespace Velmora
