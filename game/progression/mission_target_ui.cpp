/*
 * Pops the icon with a scale tween whose handle is kept, so that a new arrival stops the old pop
 * and starts from the resting size.
 */
#include "game/progression/mission_target_ui.h"

#include "engine/core/transform.h"
#include "engine/tween/tweens.h"

namespace Velmora::Main {

engine::Vec3 MissionTargetUI::Position() const { return GetTransform().Position(); }

void MissionTargetUI::Initialize() {
  if (_pop) _pop->Kill();
  GetTransform().SetLocalScale(engine::Vec3(1));
}

void MissionTargetUI::Get() {
  if (_getParticle) _getParticle->Play();
  Initialize();
  // Two yoyo loops: up to 1.2 in 0.1 s, then back to 1.
  _pop = engine::Tweens::DoScale(GetTransform(), 1.2f, 0.1)->SetLoops(2, engine::LoopType::Yoyo);
}

}  // namespace Velmora::Main
