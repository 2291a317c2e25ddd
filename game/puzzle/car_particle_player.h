// Emotions over a car and hints on the lot: a happy face when a move ends in the car's own
// space, an unhappy one when it ends elsewhere or is refused, and while the car is selected the
// hint effects of the parking spaces that bear its number. The effects come from the particle
// pool by key.
#pragma once

#include "game/puzzle/base_car_component.h"

#include <array>

namespace Velmora::Main {

class CarParticlePlayer : public BaseCarComponent {
 public:
  // Keys of the particle pool, each chosen with equal chance.
  static constexpr std::array<const char*, 3> GoodParticles{"Cool", "Happy", "Drool"};
  static constexpr std::array<const char*, 4> BadParticles{"Angry", "Cry", "Scared", "Mad"};
  // Emotions show this far above the car's position.
  static constexpr engine::Vec3 EmotionOffset{0, 1, 0};

  void OnValidateCore() override {}

 protected:
  void OnInitialize() override;
  void OnStart() override {}

 private:
  void PlayGoodParticle();
  void PlayBadParticle();
  void PlayEmotion(const char* key);
  void SetHints(bool on);
};

}  // namespace Velmora::Main
