// The curtain between screens: ShowAsync closes it over whatever is on screen, HideAsync opens
// it again; each completes once its animation has played through.
#pragma once

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "game/kit/singleton_component.h"

#include <string>

namespace Wirra::Game {

class TransitionCanvas : public SingletonComponent<TransitionCanvas> {
 public:
  // --- authored ---
  engine::Ref<engine::Animator> _animator;

  // An already-cancelled token completes at once, successfully, and leaves the curtain as it is
  // (a retry relies on that); one cancelled while the curtain moves ends the task as cancelled
  // and lets the animation go on.
  engine::Task<> ShowAsync(engine::CancellationToken ct);
  engine::Task<> HideAsync(engine::CancellationToken ct);

 private:
  engine::Task<> PlayAsync(std::string stateName, engine::CancellationToken ct);
};

}  // namespace Wirra::Game
