// The level-failed screen: shows itself and waits for continue, which is pressable throughout.
#pragma once

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/ui/button.h"
#include "game/kit/singleton_component.h"

namespace Wirra::Game {

class FailCanvas : public SingletonComponent<FailCanvas> {
 public:
  // --- authored ---
  engine::Ref<engine::Button> _continueButton;
  engine::Ref<engine::Animator> _animator;

  // Completes at the first press of continue; the screen then hides without being waited for.
  engine::Task<> ShowAsync(engine::CancellationToken ct);
};

}  // namespace Wirra::Game
