// Advancing the animators of a world.
#include "engine/anim/animator_system.h"

#include "engine/anim/animator.h"

namespace engine {

void AnimatorSystem::Add(Animator& animator) { _animators.emplace_back(&animator); }

void AnimatorSystem::OnAdvance() {
  const double scaled = _world.DeltaTimeExact();
  const double unscaled = _world.UnscaledDeltaTimeExact();
  // Animators awoken by a binder during the pass start next frame.
  const size_t count = _animators.size();
  for (size_t i = 0; i < count; ++i) {
    Animator* animator = _animators[i].Get();
    if (animator && animator->IsActiveAndEnabled()) animator->Advance(animator->useUnscaledTime ? unscaled : scaled);
  }
  std::erase_if(_animators, [](const Ref<Animator>& a) { return a.IsNone(); });
}

}  // namespace engine
