// How a car answers the player, on top of its state: it shakes when a move is refused (and the
// space it could not reach blinks a red cross), gives a little hop when tapped while it cannot
// be selected, and settles with a sparkle when it parks in its own space. Only the car's model
// (the "Model" child) moves; the car itself, its collider and its path stay where they are.
#pragma once

#include "engine/fx/particle_system.h"
#include "game/puzzle/base_car_component.h"
#include "game/puzzle/parking_space.h"

namespace Velmora::Main {

class CarFeedback : public BaseCarComponent {
 public:
  enum class Motion { None, Shake, Nudge, Settle };
  static constexpr double kShakeSeconds = 0.45, kNudgeSeconds = 0.28, kSettleSeconds = 0.4;

  void SetModel(engine::SceneObject* model) { _model = engine::Ref<engine::SceneObject>(model); }
  void SetSparkle(engine::ParticleSystem* sparkle) { _sparkle = engine::Ref<engine::ParticleSystem>(sparkle); }

  // The tap on a car that cannot be selected now.
  void Nudge() { Begin(Motion::Nudge); }
  Motion Playing() const { return _motion; }

  void OnValidateCore() override {}

 protected:
  void OnInitialize() override;
  void OnStart() override {}
  void Update() override;

 private:
  void Begin(Motion motion);
  void Pose(engine::Vec3 offset, engine::Vec3 euler);

  engine::Ref<engine::SceneObject> _model;
  engine::Ref<engine::ParticleSystem> _sparkle;
  engine::Ref<ParkingSpace> _target;  // the space of the move under way
  bool _driving = false;              // between a begin-move and its end or refusal
  Motion _motion = Motion::None;
  double _elapsed = 0;
};

}  // namespace Velmora::Main
