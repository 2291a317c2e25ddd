// The car's shake, hop and settle.
#include "game/puzzle/car_feedback.h"

#include "engine/rx/observable.h"
#include "game/puzzle/refusal_mark.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <utility>

namespace Velmora::Main {

void CarFeedback::OnInitialize() {
  CarCore* core = Core();
  if (!core) return;
  engine::AddTo(core->OnBeginMove().Subscribe([this](const engine::Unit&) {
    if (CarCore* car = Core()) _target = engine::Ref<ParkingSpace>(car->CurrentParkingSpace());
    _driving = true;
  }),
                *this);
  engine::AddTo(core->OnMissTake().Subscribe([this](const engine::Unit&) {
    _driving = false;
    Begin(Motion::Shake);
    if (ParkingSpace* space = _target.Get())
      if (auto* mark = space->GetSceneObject().GetComponentInChildren<RefusalMark>()) mark->Show();
  }),
                *this);
  engine::AddTo(core->OnEndMove().Subscribe([this](const engine::Unit&) {
    CarCore* car = Core();
    // Only a car that has just driven home settles: one authored as parked does not at the start.
    bool drove = std::exchange(_driving, false);
    if (!car || !car->GoalAchieved() || !drove) return;
    Begin(Motion::Settle);
    if (engine::ParticleSystem* sparkle = _sparkle.Get()) sparkle->Play();
  }),
                *this);
}

void CarFeedback::Begin(Motion motion) {
  _motion = motion;
  _elapsed = 0;
}

void CarFeedback::Pose(engine::Vec3 offset, engine::Vec3 euler) {
  engine::SceneObject* model = _model.Get();
  if (!model) return;
  model->GetTransform().SetLocalPosition(offset);
  model->GetTransform().SetLocalEulerAngles(euler);
}

void CarFeedback::Update() {
  if (_motion == Motion::None) return;
  _elapsed += GetWorld().DeltaTimeExact();
  const float pi = glm::pi<float>();
  auto t = static_cast<float>(_elapsed);
  switch (_motion) {
    case Motion::Shake: {
      // A quick side-to-side wobble that dies away: "no".
      float fade = 1 - t / static_cast<float>(kShakeSeconds);
      float swing = std::sin(t * 2 * pi * 8) * std::max(fade, 0.0f);
      Pose({swing * 0.09f, 0, 0}, {0, swing * 6, 0});
      if (_elapsed >= kShakeSeconds) _motion = Motion::None;
      break;
    }
    case Motion::Nudge: {
      // A small hop with the nose up: "not me, not now".
      float k = std::sin(pi * std::min(t / static_cast<float>(kNudgeSeconds), 1.0f));
      Pose({0, k * 0.1f, 0}, {-k * 4, 0, 0});
      if (_elapsed >= kNudgeSeconds) _motion = Motion::None;
      break;
    }
    case Motion::Settle: {
      // Sinks onto its springs and rocks back up once.
      float u = std::min(t / static_cast<float>(kSettleSeconds), 1.0f);
      float k = std::sin(u * 2 * pi) * (1 - u);
      Pose({0, -std::abs(k) * 0.05f, 0}, {k * 3, 0, 0});
      if (_elapsed >= kSettleSeconds) _motion = Motion::None;
      break;
    }
    case Motion::None:
      break;
  }
  if (_motion == Motion::None) Pose({0, 0, 0}, {0, 0, 0});
}

}  // namespace Velmora::Main
