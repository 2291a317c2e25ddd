// The present screen: shows a present's picture and amount and waits for the player to claim
// it. It pays nothing; whoever shows it pays the present.
#pragma once

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/kit/singleton_component.h"

#include <string>

namespace Wirra::Game {

class PresentCanvas : public SingletonComponent<PresentCanvas> {
 public:
  class PresentData {
   public:
    PresentData(std::string icon, int amount) : Icon(std::move(icon)), Amount(amount) {}
    std::string Icon;  // the picture's sprite name
    int Amount;
  };

  // --- authored ---
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::Button> _claimButton;
  engine::Ref<engine::Image> _icon;
  engine::Ref<engine::Text> _amount;

  // Completes when the player has claimed the present (the screen then hides).
  engine::Task<> ShowAsync(PresentData present, engine::CancellationToken ct);
};

}  // namespace Wirra::Game
