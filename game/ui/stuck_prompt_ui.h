// The prompt over a lot with no move left: "No moves left", with Retry and, for each power-up the
// player owns and has unlocked, its button. It goes as soon as a move starts or the play ends.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/button.h"

namespace Velmora::Main {

class Game;
class PowerUpsUI;

class StuckPromptUI : public engine::Component {
 public:
  static constexpr const char* Title = "No moves left";

  // --- authored ---
  engine::Ref<Game> _game;
  engine::Ref<engine::Button> _retryButton;
  engine::Ref<engine::Button> _teleportButton;
  engine::Ref<engine::Button> _flyButton;
  engine::Ref<PowerUpsUI> _teleportUI;  // the in-game buttons: definition, lock and count
  engine::Ref<PowerUpsUI> _flyUI;
  engine::Ref<engine::Animator> _animator;  // "Show" and "Hide"

  bool IsShown() const;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace Velmora::Main
