// Which emotion and which hints.
#include "game/puzzle/car_particle_player.h"

#include "engine/core/random.h"
#include "engine/rx/observable.h"
#include "game/puzzle/parking_space.h"
#include "game/ui/particle_provider.h"

namespace Velmora::Main {

// Turns the car's events into effects: the end of a move is judged by whether the car reached its
// goal, a mistake gets a bad emotion, and select and unselect switch the hints. The subscriptions
// are tied to this component through AddTo, and the handlers look the car up again when they run.
void CarParticlePlayer::OnInitialize() {
  CarCore* core = Core();
  if (!core) return;
  engine::AddTo(core->OnEndMove().Subscribe([this](const engine::Unit&) {
                  CarCore* car = Core();
                  if (car && car->GoalAchieved()) PlayGoodParticle();
                  else PlayBadParticle();
                }),
                *this);
  engine::AddTo(core->OnSelect().Subscribe([this](const engine::Unit&) { SetHints(true); }), *this);
  engine::AddTo(core->OnUnselect().Subscribe([this](const engine::Unit&) { SetHints(false); }), *this);
  engine::AddTo(core->OnMissTake().Subscribe([this](const engine::Unit&) { PlayBadParticle(); }), *this);
}

void CarParticlePlayer::SetHints(bool on) {
  CarCore* core = Core();
  if (!core) return;
  for (ParkingSpace* space : ParkingSpace::All()) {
    // The list is not limited to this world, so spaces of other worlds or on inactive objects are
    // passed over.
    if (&space->GetWorld() != &GetWorld() || !space->GetSceneObject().ActiveInHierarchy()) continue;
    if (space->GetParkingNo() != core->GetParkingNo()) continue;
    if (on) space->PlayHintParticle();
    else space->StopHintParticle();
  }
}

void CarParticlePlayer::PlayGoodParticle() {
  // The upper bound has to be exclusive: with three keys the index runs from 0 to 2.
  PlayEmotion(GoodParticles[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(GoodParticles.size())))]);
}

void CarParticlePlayer::PlayBadParticle() {
  PlayEmotion(BadParticles[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(BadParticles.size())))]);
}

void CarParticlePlayer::PlayEmotion(const char* key) {
  CarCore* core = Core();
  // Without a pool in the scene the accessor has already logged its warning.
  Wirra::Game::ParticleProvider* provider = Wirra::Game::ParticleProvider::Instance();
  // A car at (2, 0, 5) gets its emotion at (2, 1, 5).
  if (core && provider) provider->PlayParticle(key, core->Position() + EmotionOffset);
}

}  // namespace Velmora::Main
