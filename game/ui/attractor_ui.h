// One flying reward effect (a star, a coin): it pops out of the start point in a small burst,
// then flies to the end point. Instances are pooled by an AttractorController and reused.
#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/tween/sequence.h"
#include "engine/ui/layout_rect.h"

#include <functional>

namespace Velmora::Main {

class AttractorUI : public engine::Component {
 public:
  // --- authored ---
  bool _spread = true;            // burst out before flying
  float _spreadDistance = 200;    // the largest distance of the burst, world units
  float _spreadDuration = 0.3f;   // seconds
  float _attractorDuration = 0.5f;  // seconds of the flight to the end point

  // Plays one flight that starts `delay` seconds from now (the burst begins at a fifth of it);
  // a flight still under way is dropped without its handler. onComplete may be empty.
  void PlayAnimation(engine::Vec3 startPoint, engine::Vec3 endPoint, float delay, std::function<void()> onComplete);
  // Jumps the current flight to its end, running its handler.
  void ForceCompleteAnimation();

 protected:
  // Throws std::logic_error when the object is not an interface element.
  void Awake() override;

 private:
  engine::Ref<engine::LayoutRect> _rectTransform;
  engine::SequenceHandle _animationSequence;
};

}  // namespace Velmora::Main
