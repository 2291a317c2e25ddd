// The mission's reward badge: it moves to the centre of the panel, grows and drops its ribbon
// when presented, and shrinks away back to its place once claimed.
#pragma once

#include "engine/async/task.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/fx/particle_system.h"
#include "engine/tween/sequence.h"
#include "engine/ui/layout_rect.h"
#include "engine/ui/text.h"

namespace Velmora::Main {

class MissionRewardUI : public engine::Component {
 public:
  // --- authored ---
  engine::Ref<engine::Text> _text;  // "×n"
  engine::Ref<engine::ParticleSystem> _getParticle;
  engine::Ref<engine::LayoutRect> _rewardCenterPoint;
  engine::Ref<engine::LayoutRect> _ribbon;

  // Shows `amount` and takes the badge's resting place. Throws std::logic_error when the badge
  // is not an interface element.
  void Initialize(int amount);
  engine::Task<> MoveCenterAsync(engine::CancellationToken ct);
  engine::Task<> HideAsync(engine::CancellationToken ct);

 private:
  void StopAnimations();

  engine::Ref<engine::LayoutRect> _rectTransform;
  engine::Vec3 _defaultPosition{0};
  engine::SequenceHandle _sequence;
};

}  // namespace Velmora::Main
