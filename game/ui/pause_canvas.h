// The pause dialog: shows itself, waits for close, resume, quit or (when it has the button)
// settings, hides itself and says which.
#pragma once

#include "engine/anim/animator.h"
#include "engine/async/task.h"
#include "engine/ui/button.h"
#include "game/kit/singleton_component.h"

#include <cstdint>

namespace Wirra::Game {

class PauseCanvas : public SingletonComponent<PauseCanvas> {
 public:
  enum class Result : int32_t { Close = 0, Resume = 1, Quit = 2, Settings = 3 };

  // --- authored ---
  engine::Ref<engine::Button> _closeButton;
  engine::Ref<engine::Button> _resuumeButton;
  engine::Ref<engine::Button> _quitButton;
  engine::Ref<engine::Button> _settingsButton;  // optional: the entry to the settings dialog
  engine::Ref<engine::Animator> _animator;

  // A token cancelled before or during the wait ends the dialog as Close.
  engine::Task<Result> ShowAsync(engine::CancellationToken ct);
};

}  // namespace Wirra::Game
