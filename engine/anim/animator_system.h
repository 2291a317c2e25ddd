// The frame's animation step: advances every live, active and enabled animator once a frame,
// after the tweens, by the frame's scaled (or unscaled) time.
#pragma once

#include "engine/core/ref.h"
#include "engine/core/world.h"

#include <vector>

namespace engine {

class Animator;

class AnimatorSystem : public WorldSystem {
 public:
  static constexpr int kOrder = 210;

  explicit AnimatorSystem(World& world) : _world(world) {}
  static AnimatorSystem& Of(World& world) { return world.GetSystem<AnimatorSystem>(); }

  // Animators add themselves when they awake.
  void Add(Animator& animator);
  void OnAdvance() override;

 private:
  World& _world;
  std::vector<Ref<Animator>> _animators;
};

}  // namespace engine
