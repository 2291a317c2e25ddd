// The settings dialog: close, and a home button that the caller may leave out. The haptics and
// sound buttons are laid out on it but do nothing yet; the game offers no such switches.
#pragma once

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/ui/button.h"
#include "game/kit/singleton_component.h"

#include <cstdint>

namespace Wirra::Game {

class SettingsCanvas : public SingletonComponent<SettingsCanvas> {
 public:
  enum class Result : int32_t { Close = 0, Home = 1 };

  // --- authored ---
  engine::Ref<engine::Button> _closeButton;
  engine::Ref<engine::Button> _hapticButton;
  engine::Ref<engine::Button> _soundButton;
  engine::Ref<engine::Button> _homeButton;
  engine::Ref<engine::Animator> _animator;

  // homeButton: whether the home button is offered. A cancelled token ends the dialog as Close.
  engine::Task<Result> ShowAsync(bool homeButton, engine::CancellationToken ct);
};

}  // namespace Wirra::Game
