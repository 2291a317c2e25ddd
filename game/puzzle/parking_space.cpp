// Hint effect of a parking space.
#include "game/puzzle/parking_space.h"

namespace Velmora::Main {

void ParkingSpace::PlayHintParticle() {
  if (auto* particle = _particleSystem.Get()) particle->Play(true);
}

void ParkingSpace::StopHintParticle() {
  if (auto* particle = _particleSystem.Get()) particle->Stop(true, false);
}

}  // namespace Velmora::Main
