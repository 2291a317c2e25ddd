// The mission's target icon: the stars fly into it, and it pops each time progress arrives.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/fx/particle_system.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"

namespace Velmora::Main {

class MissionTargetUI : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::ParticleSystem> _getParticle;

  engine::Vec3 Position() const;
  // Back to its resting size at once.
  void Initialize();
  // Progress arrived: a sparkle and a short pop.
  void Get();

 private:
  engine::TweenHandle _pop;
};

}  // namespace Velmora::Main
