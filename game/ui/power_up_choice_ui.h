// While a power-up waits for the player's choice, its button glows and a line says what to tap
// next: "Choose a car", then "Choose a free space". Both go as soon as the choice ends.
#pragma once

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace Velmora::Main {

class Game;
class PowerUpsUI;

class PowerUpChoiceUI : public engine::Component {
 public:
  static constexpr const char* ChooseCarText = "Choose a car";
  static constexpr const char* ChooseSpaceText = "Choose a free space";

  // --- authored ---
  engine::Ref<Game> _game;
  engine::Ref<PowerUpsUI> _teleportUI;
  engine::Ref<PowerUpsUI> _flyUI;
  engine::Ref<engine::Text> _text;
  engine::Ref<engine::Animator> _animator;  // "Show" and "Hide"

  bool IsShown() const;

 protected:
  void Update() override;
};

}  // namespace Velmora::Main
