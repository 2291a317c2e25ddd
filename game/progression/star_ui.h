// One star slot of the level-complete screen: rests hidden and pops in when revealed.
#pragma once

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/core/component.h"

namespace Wirra::Game {

class StarUI : public engine::Component {
 public:
  // --- authored (looked up on the star's own object when left empty) ---
  engine::Ref<engine::Animator> _animator;

  // Puts the star into its hidden state.
  void Initialize();
  // Plays the reveal and completes once it has played through.
  engine::Task<> ShowAsync(engine::CancellationToken ct);

 private:
  engine::Animator& Animator();
};

}  // namespace Wirra::Game
